// The fixed menu and help tables of the main menu.
#include "app/menu_table.h"

namespace warble {

namespace {

// Rows 0..8 of menus 1..5, read row by row into MenuText. Within a menu the
// items are dotted out to one width so the drop-down box has an even edge.
constexpr const char* kMenuRowsText[9][5] = {
    {"File Maintenance", "Edit Menu", "Transactions", "Next Numbers", "Reports"},
    {"Company Id..........", "Products................", "Inventory Products",
     "Invoice Number......", "Customer Listing"},
    {"Backup Data Files...", "Customers...............", "Labor Expense.....",
     "Purchase Order No...", "Employee Listing"},
    {"Restore Data Files..", "Employee's..............", "Material Expense..",
     "Customer Receipts No", "Labor Expense..."},
    {"Shell To Dos........", "Workmans Comp Rates.....", "Receipts..........",
     "Payables Numbers....", "Material Expense"},
    {"Quit Program........", "Markup Codes............", "Payments..........", "",
     "Product Listing."},
    {"", "Vendors.................", "Purchase Orders...", "", "Markup Rates...."},
    {"", "Service Codes...........", "Invoices..........", "", "Workmans Comp..."},
    {"", "", "", "", "Statements......"},
};

struct HelpEntry {
  int menu;
  int item;
  const char* text;
};

// The general help (menu 0, item 0) keeps its two blanks between sentences
// and at its end.
constexpr HelpEntry kHelpEntries[] = {
    {0, 0,
     "Use the Left or Right arrow keys to move from menu to menu.  Inside a menu use the Up or "
     "Down arrow keys to move from item to item.  Once your selection has been hi-lited, press "
     "the Enter key to confirm the choice and continue.  "},
    {1, 1, "This Will Go to the Company Id File Enter Your company Name"},
    {1, 2,
     "This Will Copy the Data Files Into a New Dated Backup Folder Under $WARBLE_BACKUP "
     "(~/warble-backup When It Is Not Set)"},
    {1, 3,
     "This Will List the Backup Folders Under $WARBLE_BACKUP (~/warble-backup When It Is Not "
     "Set) and Copy the One You Choose Back Over the Data Files"},
    {1, 4, "This Will Shell Out to Dos"},
    {1, 5, "This Will Quit Program"},
    {2, 1, "This Will Go To The Product Entry Screen Enter Your Products"},
    {2, 2, "This Will Go to The Customer Screen Enter Your Customers in File"},
    {2, 3, "This Will Go to The Employee Screen Enter Your Company's Employee Information"},
    {2, 4, "This Will Go to the Workman's Compensation File "},
    {2, 5, "This Will Go to the Mark Up Codes File Enter Markup Codes"},
    {2, 6, "This Will Go to the Vendor Screen Enter Vendor Information"},
    {2, 7, "This Will Go to the Service Codes Screen Enter Service Code Information"},
    {3, 1, "This Will Go to the Enter File For Inventory Products"},
    {3, 2, "This Will To to The Labor Expense File Enter Labor Expense Per Job"},
    {3, 3, "This Will Go to The Material Expense File Enter Material Expense Per Job"},
    {3, 4, "This Will Go to the Customer Receipts File"},
    {3, 5, "This Will Go to the Payments File For Vendors"},
    {3, 6, "This will go to the Purchase Order Enter Screen"},
    {3, 7, "This Will go to the Invoices Module of Program"},
    {4, 1, "This Will Go to Invoice Next Numbers"},
    {4, 2, "This Will Go to Purchase Order Next Numbers"},
    {4, 3, "This Will Go to Customer Receipts Next Numbers"},
    {4, 4, "This Will Go to Payables Next Numbers"},
    {5, 1, "Run Report on Custosmer listing in File"},
    {5, 2, "Run Report on Employee Listing in File"},
    {5, 3, "Run Report on Labor  Expense Per Job"},
    {5, 4, "Run Report on Material Expense Per Job"},
    {5, 5, "Run Report on Product Listing"},
    {5, 6, "Run Report on Markup Rates listing"},
    {5, 7, "Run Report on Workmans Comp Listing"},
    {5, 8,
     "Print a customer's statement: open invoices, what was paid, their aging and the balance due"},
};

}  // namespace

MenuTable BuildMenuText() {
  MenuTable text(kMenuRows, std::vector<std::string>(kMenuCount));
  text[0][0] = kMenuZeroTitle;
  for (int r = 0; r < 9; ++r) {
    for (int m = 1; m < kMenuCount; ++m) text[r][m] = kMenuRowsText[r][m - 1];
  }
  return text;
}

MenuFlags BuildItemInactive() { return MenuFlags(kMenuRows, std::vector<int>(kMenuCount, 0)); }

HelpTable BuildHelpText() {
  HelpTable help(kMenuRows, std::vector<std::string>(kMenuCount));
  for (const HelpEntry& e : kHelpEntries) help[e.item][e.menu] = e.text;
  return help;
}

const std::string& HelpFor(const HelpTable& help, int item, int menu) {
  static const std::string kNone;
  if (item < 0 || menu < 0 || item >= static_cast<int>(help.size())) return kNone;
  const auto& row = help[static_cast<size_t>(item)];
  if (menu >= static_cast<int>(row.size())) return kNone;
  return row[static_cast<size_t>(menu)];
}

}  // namespace warble
