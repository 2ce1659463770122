// The application for payment as a PDF: a summary page with the letterhead,
// the customer and the job, the nine figures of the application and the
// contractor's signature lines (and, when asked, a notary's block), then
// continuation pages with the schedule of values line by line (every column
// and the totals). Relies on the PDF file (reports/pdf_file.h), the
// letterhead of the documents (reports/pdf_documents.h), the jobs and the
// stored applications of data/.
#pragma once

#include <string>

#include "data/applications.h"
#include "data/jobs.h"
#include "reports/pdf_documents.h"
#include "reports/pdf_file.h"

namespace warble {

// Writes the stored application of job as the file path; notary adds the
// block a notary fills in under the signature.
void WriteApplicationPdf(const std::string& path, Paper paper, const StoredApplication& stored,
                         const JobRecord& job, const Letterhead& company, bool notary);

}  // namespace warble
