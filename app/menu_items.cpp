// The rows of the main menu.
#include "app/menu_items.h"

#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "app/company_screen.h"
#include "app/document_screens.h"
#include "app/job_cost_screen.h"
#include "app/job_screens.h"
#include "app/master_screens.h"
#include "app/next_numbers.h"
#include "app/outside_commands.h"
#include "app/progress_billing_screen.h"
#include "app/receipt_screens.h"
#include "app/report_items.h"
#include "app/vendor_bill_screen.h"
#include "reports/listings.h"

namespace warble {

namespace {

// The routines of the screens that serve several items find which one they
// are by the form the task frame has just loaded, so each row names its form
// once.
void MasterItem(AppState& app) {
  // Both tables must agree on the form name: for the VENDOR row the loaded name finds the VENDOR
  // entry and its screen runs. A menu row that uses this routine with a form missing from
  // MasterEntries() gets nullptr here and returns at once, with no message. The entry lives in a
  // static table, so the reference passed on stays valid while the screen runs.
  if (const MasterEntry* entry = FindMasterEntry(app.Form.Name)) MasterScreen(app, *entry);
}

// Works like MasterItem, but over the table of next-number entries: the five rows of menu 4 share
// it, and the loaded form name (INVOINO, PURCHNO and so on) picks the entry. A name without an
// entry ends the item without running a screen, so a new row here needs its entry there too.
void NextNumberItem(AppState& app) {
  if (const NextNumberEntry* entry = FindNextNumberEntry(app.Form.Name))
    NextNumberScreen(app, *entry);
}

// Shared by Labor Expense (LABEXP) and Material Expense (MATEXP). Unlike the two routines above it
// looks nothing up and passes the loaded name straight on, so it relies on its rows naming only
// forms that JobCostScreen can run.
void JobCostItem(AppState& app) {
  // A copy, so the name handed to the screen stays the same for the whole run even if
  // app.Form.Name changes meanwhile.
  const std::string form = app.Form.Name;
  JobCostScreen(app, form);
}

using enum ItemKind;

// The rows stand by menu and then by item, the order MenuItems() hands out. Form alone does not
// tell how a row runs: WBCUST is a data screen in menu 2 but the file of a report in menu 5, so
// Kind decides. Rows using the shared routines above must be kDataScreen, since those routines
// read the form the task frame loads. Report rows name their file again inside the lambda, and the
// two must be changed together. Lambdas here cannot capture, because Routine is a plain function
// pointer; Quit has none, so Kind must be checked before calling it.
constexpr MenuItem kItems[] = {
    // File Maintenance
    {1, 1, "Company Id..........", "This Will Go to the Company Id File Enter Your company Name",
     "COMPINF", kDataScreen, [](AppState& app) { CompanyScreen(app); }},
    {1, 2, "Backup Data Files...",
     "This Will Copy the Data Files Into a New Dated Backup Folder Under $WARBLE_BACKUP "
     "(~/warble-backup When It Is Not Set)",
     "", kRoutine, [](AppState&) { BackupDataFiles(); }},
    {1, 3, "Restore Data Files..",
     "This Will List the Backup Folders Under $WARBLE_BACKUP (~/warble-backup When It Is Not "
     "Set) and Copy the One You Choose Back Over the Data Files",
     "", kRoutine, [](AppState&) { RestoreDataFiles(); }},
    {1, 4, "Shell To Dos........", "This Will Shell Out to Dos", "", kRoutine,
     [](AppState& app) { RunShell(app); }},
    {1, 5, "Quit Program........", "This Will Quit Program", "", kQuit, nullptr},
    {1, 6, "Jobs................",
     "Each Job's Contract, Its Estimate by Phase, and Its Cost, Billing and Receipts to Date",
     "JOBS", kDataScreen, [](AppState& app) { JobsScreen(app); }},
    // Edit Menu
    {2, 1, "Products................",
     "This Will Go To The Product Entry Screen Enter Your Products", "PRODUCT", kDataScreen,
     MasterItem},
    {2, 2, "Customers...............",
     "This Will Go to The Customer Screen Enter Your Customers in File", "WBCUST", kDataScreen,
     MasterItem},
    {2, 3, "Employee's..............",
     "This Will Go to The Employee Screen Enter Your Company's Employee Information", "EMPLOYE",
     kDataScreen, MasterItem},
    {2, 4, "Workmans Comp Rates.....", "This Will Go to the Workman's Compensation File ",
     "WORKMAN", kDataScreen, MasterItem},
    {2, 5, "Markup Codes............", "This Will Go to the Mark Up Codes File Enter Markup Codes",
     "MARKUP", kDataScreen, MasterItem},
    {2, 6, "Vendors.................", "This Will Go to the Vendor Screen Enter Vendor Information",
     "VENDOR", kDataScreen, MasterItem},
    {2, 7, "Service Codes...........",
     "This Will Go to the Service Codes Screen Enter Service Code Information", "SERVICE",
     kDataScreen, MasterItem},
    {2, 8, "Vendor 1099 Records.....",
     "This Will Go to the Vendor 1099 Records Enter Each Vendor's Tax Id and 1099 Box", "VENDTAX",
     kDataScreen, MasterItem},
    // Transactions
    {3, 1, "Inventory Products", "This Will Go to the Enter File For Inventory Products", "MERCREC",
     kDataScreen, [](AppState& app) { InventoryScreen(app); }},
    {3, 2, "Labor Expense.....",
     "This Will To to The Labor Expense File Enter Labor Expense Per Job", "LABEXP", kDataScreen,
     JobCostItem},
    {3, 3, "Material Expense..",
     "This Will Go to The Material Expense File Enter Material Expense Per Job", "MATEXP",
     kDataScreen, JobCostItem},
    {3, 4, "Receipts..........", "This Will Go to the Customer Receipts File", "CUSTREC",
     kDataScreen, [](AppState& app) { ReceiptScreen(app); }},
    {3, 5, "Payments..........", "This Will Go to the Payments File For Vendors", "VENDPAY",
     kDataScreen, [](AppState& app) { VendorPaymentScreen(app); }},
    {3, 6, "Purchase Orders...", "This will go to the Purchase Order Enter Screen", "PURCH",
     kDataScreen, [](AppState& app) { PurchaseOrderScreen(app); }},
    {3, 7, "Invoices..........", "This Will go to the Invoices Module of Program", "INVOI",
     kDataScreen, [](AppState& app) { InvoiceScreen(app); }},
    {3, 8, "Change Orders.....",
     "Changes to a Job's Contract and Estimate: Pending, Approved or Rejected", "CHGORD",
     kDataScreen, [](AppState& app) { ChangeOrderScreen(app); }},
    {3, 9, "Vendor Bills......",
     "Enter What a Vendor Bills That Is Not Stock: Subcontractors, Rentals, Permits, Dump Fees",
     "VENDBILL", kDataScreen, [](AppState& app) { VendorBillScreen(app); }},
    {3, 10, "Progress Billing..",
     "Bill a Contract Job by Progress: Applications for Payment Against Its Schedule of Values, "
     "and Its Retainage",
     "PROGBILL", kDataScreen, [](AppState& app) { ProgressBillingScreen(app); }},
    // Next Numbers
    {4, 1, "Invoice Number......", "This Will Go to Invoice Next Numbers", "INVOINO", kDataScreen,
     NextNumberItem},
    {4, 2, "Purchase Order No...", "This Will Go to Purchase Order Next Numbers", "PURCHNO",
     kDataScreen, NextNumberItem},
    {4, 3, "Customer Receipts No", "This Will Go to Customer Receipts Next Numbers", "RECEPNO",
     kDataScreen, NextNumberItem},
    {4, 4, "Payables Numbers....", "This Will Go to Payables Next Numbers", "VENPANO", kDataScreen,
     NextNumberItem},
    {4, 5, "Change Order No.....", "This Will Go to Change Order Next Numbers", "CHGORDNO",
     kDataScreen, NextNumberItem},
    // Reports: the form is the data file the report reads.
    {5, 1, "Customer Listing", "Run Report on Custosmer listing in File", "WBCUST", kRoutine,
     [](AppState& app) { RunListingItem(app, "WBCUST", PrintCustomerListing); }},
    {5, 2, "Employee Listing", "Run Report on Employee Listing in File", "EMPLOYE", kRoutine,
     [](AppState& app) { RunListingItem(app, "EMPLOYE", PrintEmployeeListing); }},
    {5, 3, "Labor Expense...", "Run Report on Labor  Expense Per Job", "LABEXP", kRoutine,
     [](AppState& app) { RunExpenseItem(app, "LABEXP", "LABEXPRE", PrintLaborExpense); }},
    {5, 4, "Material Expense", "Run Report on Material Expense Per Job", "MATEXP", kRoutine,
     [](AppState& app) { RunExpenseItem(app, "MATEXP", "MATEXPRE", PrintMaterialExpense); }},
    {5, 5, "Product Listing.", "Run Report on Product Listing", "PRODUCT", kRoutine,
     [](AppState& app) { RunListingItem(app, "PRODUCT", PrintProductListing); }},
    {5, 6, "Markup Rates....", "Run Report on Markup Rates listing", "MARKUP", kRoutine,
     [](AppState& app) { RunListingItem(app, "MARKUP", PrintMarkupListing); }},
    {5, 7, "Workmans Comp...", "Run Report on Workmans Comp Listing", "WORKMAN", kRoutine,
     [](AppState& app) { RunListingItem(app, "WORKMAN", PrintWorkmanCompListing); }},
    {5, 8, "Statements......",
     "Print a customer's statement: open invoices, what was paid, their aging and the balance due",
     "INVOI", kRoutine, [](AppState& app) { RunStatementItem(app); }},
    {5, 9, "Change log......",
     "Print every change saved between two dates, by file and record: who, when, each field "
     "before and after",
     "", kRoutine, [](AppState& app) { RunChangeLogItem(app); }},
    {5, 10, "Job Status......",
     "Print each job's estimate, changes, cost to date, percent complete, billing and margin",
     "JOBS", kRoutine, [](AppState& app) { RunJobStatusItem(app); }},
    {5, 11, "Payables........",
     "Print what is owed each vendor: open bills aged by due date, the total owed, and what "
     "falls due by a date",
     "VENDPAY", kRoutine, [](AppState& app) { RunPayablesItem(app); }},
    {5, 12, "1099 Summary....",
     "Print the year's payments to each 1099 vendor against the reporting threshold, or write "
     "them as CSV for the filing service",
     "VENDPAY", kRoutine, [](AppState& app) { Run1099Item(app); }},
};

// The position is the menu number used in kItems: 3 is Transactions, the menu of the {3, ...}
// rows. Inserting or moving a title therefore means renumbering the rows of the menus it shifts.
constexpr std::string_view kMenuTitles[] = {
    "\xF0", "File Maintenance", "Edit Menu", "Transactions", "Next Numbers", "Reports",
};

// The general help keeps two blanks between its sentences and at its end.
constexpr std::string_view kGeneralHelp =
    "Use the Left or Right arrow keys to move from menu to menu.  Inside a menu use the Up or "
    "Down arrow keys to move from item to item.  Once your selection has been hi-lited, press "
    "the Enter key to confirm the choice and continue.  ";

}  // namespace

// The span is a view of the constant table, its length taken from the array, so nothing is copied
// and it stays valid for the whole program.
std::span<const MenuItem> MenuItems() { return kItems; }

// A linear search by both numbers, so callers need not know how many items a menu has: (3, 10)
// gives Progress Billing, while (3, 11) gives nullptr.
const MenuItem* FindMenuItem(int menu, int item) {
  // Item numbers start again at 1 in each menu, so both must match: (1, 1) is Company Id and (2,
  // 1) is Products. Should a pair be entered twice, the earlier row wins.
  const auto* found = std::find_if(std::begin(kItems), std::end(kItems), [&](const MenuItem& m) {
    return m.Menu == menu && m.Item == item;
  });
  // A failed search yields the position past the last row, which must not be read; it becomes
  // nullptr so that callers can test for it.
  return found == std::end(kItems) ? nullptr : found;
}

std::string_view MenuTitle(int menu) {
  // With six titles, 0 to 5 pass, and -1 or 6 gives an empty view instead of a read outside the
  // array. The size is cast to int so that both sides of the comparison are signed.
  if (menu < 0 || menu >= static_cast<int>(std::size(kMenuTitles))) return {};
  return kMenuTitles[menu];
}

// The text is one unbroken line, its literals joined at compile time, so fitting it to a window's
// width is left to whatever shows it.
std::string_view GeneralHelp() { return kGeneralHelp; }

}  // namespace warble
