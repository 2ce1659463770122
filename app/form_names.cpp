// The field names the screens rely on.
#include "app/form_names.h"

namespace warble {

// Holds the table of forms and the field names each must have, built on the first call and shared
// by later ones. An entry gives the form, its single fields and, where the form has repeating
// lines, the line fields and the number of lines. An entry that stops after its single fields
// leaves the line count at 0.
const std::vector<FormNames>& ScreenFieldNames() {
  // The last number is the highest line: PURCH with CODE and 7 stands for CODE1 to CODE7. JOBS has
  // six line fields over 10 lines, so 60 names besides its ten single ones.
  static const std::vector<FormNames> names = {
      {"INVOI",
       {"INVNO", "ACCT", "BNAME", "BADDR", "BLINE2", "BCITY", "BSTATE", "BZIP", "SNAME", "SADDR",
        "SCSZ", "TAXRATE"},
       {"CODE", "DESC", "QTY", "PRICE", "AMT"},
       8},
      {"PURCH",
       {"PONO", "VENDOR", "VNAME", "VADDR1", "VADDR2", "VCITY", "VSTATE", "VZIP"},
       {"CODE"},
       7},
      {"CUSTREC",
       {"REC", "ACCT", "NAME", "ADDRESS", "ATTN", "CITY", "STATE", "ZIP", "AMOUNT"},
       {"INV", "IDATE", "ITOT", "APPL", "PAID"},
       8},
      {"VENDPAY", {"PAY", "VENDOR", "VNAME", "VADDR1", "VADDR2", "VCITY", "VSTATE", "VZIP"}},
      {"MERCREC",
       {"VENDOR", "VNAME", "VADDR1", "VADDR2", "VCITY", "VSTATE", "VZIP", "GOODSCST"},
       {"CODE", "DESC", "QTY", "PRICE"},
       7},
      {"LABEXP",
       {"BILL", "ACCT", "ENTRYDT", "CUSTNAME", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE", "CREF",
        "PHASE", "MU", "MURATE", "WC", "WCDESC", "WCRATE", "EMPNO", "EMPNAME", "PAYRATE"}},
      {"MATEXP",
       {"BILL", "ACCT", "ENTRYDT", "CUSTNAME", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE", "CREF",
        "MU", "MURATE", "MATL"}},
      {"COMPINF", {"NAME", "ADDR1", "ADDR2", "CITY", "STATE", "ZIP", "PHONE", "TAXID", "TAXRATE"}},
      {"INVOINO", {"NUMBER"}},
      {"PURCHNO", {"NUMBER"}},
      {"RECEPNO", {"NUM"}},
      {"VENPANO", {"NUM"}},
      {"CHGORDNO", {"NUM"}},
      {"JOBS",
       {"ACCT", "NAME", "STAT", "ADDRESS", "CITY", "STATE", "ZIP", "DESC", "CONTRACT", "RET"},
       {"PH", "PD", "EL", "EM", "EO", "SV"},
       10},
      {"CHGORD",
       {"CONO", "CODATE", "CSTAT", "ACCT", "NAME", "CODESC", "COAMT"},
       {"CP", "CD", "CL", "CM", "CX", "CS"},
       8},
      {"JOBSTATR", {"ACCT"}},
      {"LABEXPRE", {"JOB", "FROMDATE", "TODATE"}},
      {"MATEXPRE", {"JOB", "FROMDATE", "TODATE"}},
      {"STATEMRE", {"ACCT"}},
      {"PDFDONE", {"WHAT", "FILE"}},
      {"PDFFAIL", {"WHAT", "FILE", "REASON"}},
      {"BILLLEFT", {"LEFT"}},
  };
  // The table is static and its names view string literals, so callers may keep the reference
  // without copying.
  return names;
}

}  // namespace warble
