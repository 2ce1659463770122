// The PDF printer: printer bytes to monospaced pages.
#include "reports/pdf_print_job.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "console/error.h"
#include "console/text.h"
#include "reports/pdf_file.h"

namespace warble {

namespace {

constexpr int kDefaultPageLength = 66;
constexpr int kCols = 80;
constexpr double kMargin = 36;       // half an inch all round
constexpr double kLinePitch = 12.0;  // six lines an inch, where the sheet has room

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kFf = '\x0c';
constexpr char kEsc = '\x1b';

// Reads the job's bytes into one sheet at a time and draws each full sheet.
// Invariant: row counts from 0 and may reach pageLength (the line below the
// sheet) only until the next glyph, which starts the next sheet; so a form
// feed right after a full sheet makes no empty sheet.
class Pages {
 public:
  Pages(const std::string& path, const PrintJobInfo& info)
      : pdf_(std::make_unique<PdfFile>(path, SizeOf(PaperFromEnvironment()),
                                       info.Title.empty() ? "Print job" : info.Title,
                                       info.Author)) {}

  void Write(std::string_view bytes) {
    if (!pdf_) return;
    for (const char b : bytes) Take(b);
  }

  void Finish() {
    if (!pdf_) return;
    if (!Blank()) DrawSheet();
    pdf_->Finish();
  }

  // Drops the unfinished file.
  void Abandon() { pdf_.reset(); }

 private:
  enum class State { Text, Esc, PageLength, PageInches };

  void Take(char b) {
    switch (state_) {
      case State::Esc:
        state_ = State::Text;
        if (b == 'C') {
          state_ = State::PageLength;
        } else if (static_cast<unsigned char>(b) < 32) {
          Take(b);
        }
        return;
      case State::PageLength:
        state_ = b == 0 ? State::PageInches : State::Text;
        if (b != 0) SetPageLength(static_cast<unsigned char>(b));
        return;
      case State::PageInches:
        state_ = State::Text;
        SetPageLength(6 * static_cast<unsigned char>(b));
        return;
      case State::Text: break;
    }
    if (b == kCr) {
      col_ = 0;
    } else if (b == kLf) {
      ++row_;
    } else if (b == kFf) {
      DrawSheet();
      row_ = 0;
    } else if (b == kEsc) {
      state_ = State::Esc;
    } else {
      Put(b);
    }
  }

  void SetPageLength(int lines) {
    if (lines > 0) pageLength_ = lines;
  }

  void Put(char b) {
    while (row_ >= pageLength_) {
      DrawSheet();
      row_ -= pageLength_;
    }
    if (lines_.size() <= static_cast<size_t>(row_)) lines_.resize(static_cast<size_t>(row_) + 1);
    std::string& line = lines_[static_cast<size_t>(row_)];
    if (line.size() <= static_cast<size_t>(col_)) line.resize(static_cast<size_t>(col_) + 1, ' ');
    line[static_cast<size_t>(col_)] = b;
    ++col_;
  }

  bool Blank() const {
    return std::all_of(lines_.begin(), lines_.end(),
                       [](const std::string& l) { return TrimRight(l).empty(); });
  }

  // Draws the sheet gathered so far and starts the next one. The lines fit
  // the sheet's height and at least 80 columns its width.
  void DrawSheet() {
    const PageSize size = pdf_->Size();
    size_t widest = kCols;
    for (const std::string& l : lines_) widest = std::max(widest, TrimRight(l).size());
    const double pitch = std::min(kLinePitch, (size.Height - 2 * kMargin) / pageLength_);
    Font mono{"DejaVu Sans Mono", 10, false};
    const double advance = pdf_->TextWidth("0000000000", mono) / 100.0;  // per point of size
    mono.Size = std::min(pitch / 1.2, (size.Width - 2 * kMargin) / (advance * widest));
    for (size_t r = 0; r < lines_.size(); ++r) {
      const std::string_view line = TrimRight(lines_[r]);
      if (line.empty()) continue;
      pdf_->Text(line, kMargin, kMargin + pitch * static_cast<double>(r), 0, Align::Left, mono);
    }
    lines_.clear();
    pdf_->NextPage();
  }

  std::unique_ptr<PdfFile> pdf_;
  std::vector<std::string> lines_;
  int row_ = 0;
  int col_ = 0;
  int pageLength_ = kDefaultPageLength;
  State state_ = State::Text;
};

// The printer's numbers for a file that could not be written.
[[noreturn]] void PrinterFault(const RuntimeError& e) {
  throw RuntimeError(e.Number() == kErrDiskFull ? kErrOutOfPaper : kErrDeviceFault, e.what());
}

}  // namespace

DocumentJob OpenPdfPrintJob(const std::string& path, const PrintJobInfo& info) {
  std::shared_ptr<Pages> pages;
  try {
    pages = std::make_shared<Pages>(path, info);
  } catch (const RuntimeError& e) {
    PrinterFault(e);
  }
  DocumentJob job;
  job.Write = [pages](std::string_view bytes) {
    try {
      pages->Write(bytes);
    } catch (const RuntimeError& e) {
      PrinterFault(e);
    }
  };
  job.Finish = [pages] {
    try {
      pages->Finish();
    } catch (const RuntimeError& e) {
      PrinterFault(e);
    }
  };
  job.Abandon = [pages] { pages->Abandon(); };
  return job;
}

}  // namespace warble
