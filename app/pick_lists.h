// F6 on a code field: the pick list of the master file the field looks its
// code up in, one line per record (the code, then the name or description),
// sorted by code, the field's code pre-selected when it is on file. Enter
// puts the code chosen into the field and runs the field's lookup as if the
// code had been typed and the field left; on a master screen's key field it
// shows the chosen record instead, as F4 with its record number would. A
// master without records says so ("NORECS"). Relies on the code lists of the
// data layer (data/code_list.h), the pick list (ui/picklist.h), the master
// files (app/master_lookups.h) and the record-screen
// conventions.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/master_lookups.h"
#include "data/code_list.h"
#include "ui/picklist.h"

namespace warble {

// What F6 lists on one field.
struct FieldList {
  const MasterFile* Master = nullptr;
  bool Retrieves = false;  // the screen's own key: Enter shows the record chosen
  // A document screen's own number: the screen's documents, newest first,
  // instead of a master's codes (Master unused).
  const DocumentColumns* Documents = nullptr;
  // A second master whose codes the list shows with the first's, in one
  // code order (a material code: products and service codes).
  const MasterFile* Also = nullptr;
};
// Field name -> its list.
using FieldLists = std::map<std::string, FieldList, std::less<>>;

// F6 left field `name` (the editor has packed it): when the field has a
// list, shows it and acts on the choice, running the field's check
// (fieldLeft) exactly once, and returns true; false when it has none.
bool ListKey(RunningScreen& running, const FieldLists& lists, const std::string& name,
             const FieldCheck& fieldLeft);

// F6 on a document screen's number field `name`: the documents of the
// screen's file, newest first, one line each with the columns asked for
// (the one the form holds highlighted); Enter shows the document chosen as
// F4 would, asking about unsaved changes first. "NORECS" when none is on
// file. Returns false when the form has no such field.
bool ListDocuments(RunningScreen& running, const std::string& name, const DocumentColumns& columns);

// The document list's lines, element 0 empty, one per entry.
std::vector<std::string> DocumentListLines(const std::vector<DocumentListEntry>& list);

// The code list's lines for master: the code padded to the key's width,
// two blanks, the name; element 0 empty. list receives the entries.
std::vector<std::string> CodeListLines(RecordFiles& files, const MasterFile& master,
                                       std::vector<CodeListEntry>& list);
// The same for the codes of two masters in one code order (the record
// numbers of the entries are then each its own file's).
std::vector<std::string> CodeListLines(RecordFiles& files, const MasterFile& master,
                                       const MasterFile& also, std::vector<CodeListEntry>& list);

// A master of more records than this, with a key index, has its code list
// read from the index and its names read as they are shown.
inline constexpr int32_t kWholeCodeList = 1000;

// The code list of master as F6 shows it: the entries into list and their
// lines (element 0 empty). A master of at most kWholeCodeList records, or
// without a key index, is read whole as CodeListLines reads it (returns
// false). A larger one is read from its index (ReadCodeIndex): each line is
// its code, padded as CodeListLines pads it, until pages completes it with
// the name when it comes into view, reading only that record (returns true;
// pages refers to files, master and list, which must outlive it). Its box
// takes the widest a line can be, the names not being known beforehand.
// whole is the most records a master may have to be read whole.
bool CodeListPages(RecordFiles& files, const MasterFile& master, std::vector<CodeListEntry>& list,
                   std::vector<std::string>& lines, PickPages& pages,
                   int32_t whole = kWholeCodeList);

}  // namespace warble
