// Reading a PDF back as a reader would, through poppler's command-line tools:
// its text (pdftotext, laid out as on the page) and its properties
// (pdfinfo). Shared by the tests that write PDFs.
#pragma once

#include <stdio.h>

#include <cstring>
#include <string>
#include <vector>

namespace warble::testing {

// What the shell command wrote on its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// The UTF-8 text of a PDF with its layout kept ("" when it is no PDF).
inline std::string PdfText(const std::string& path) {
  return CommandOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
}

// The right edge (in points) of the last word of a PDF that equals word,
// from pdftotext's word boxes; -1 when no word does.
inline double PdfWordRight(const std::string& path, const std::string& word) {
  const std::string boxes = CommandOutput("pdftotext -bbox '" + path + "' - 2>/dev/null");
  const std::string tail = ">" + word + "</word>";
  const size_t end = boxes.rfind(tail);
  if (end == std::string::npos) return -1;
  const size_t begin = boxes.rfind("<word", end);
  const size_t at = boxes.find("xMax=\"", begin);
  if (at == std::string::npos || at > end) return -1;
  return std::stod(boxes.substr(at + 6));
}

// One word of a PDF page as pdftotext finds it, with its box in points.
struct PdfWord {
  std::string Text;
  double XMin = 0;
  double XMax = 0;
  double YMin = 0;
};

// Every word of the PDF in the order pdftotext reads them (its word boxes).
inline std::vector<PdfWord> PdfWords(const std::string& path) {
  std::vector<PdfWord> words;
  const std::string boxes = CommandOutput("pdftotext -bbox '" + path + "' - 2>/dev/null");
  auto number = [&boxes](size_t from, const char* key) {
    const size_t at = boxes.find(key, from);
    return at == std::string::npos ? 0.0 : std::stod(boxes.substr(at + std::strlen(key)));
  };
  for (size_t at = boxes.find("<word"); at != std::string::npos; at = boxes.find("<word", at + 1)) {
    const size_t open = boxes.find('>', at);
    const size_t close = boxes.find("</word>", open);
    if (open == std::string::npos || close == std::string::npos) break;
    words.push_back({boxes.substr(open + 1, close - open - 1), number(at, "xMin=\""),
                     number(at, "xMax=\""), number(at, "yMin=\"")});
  }
  return words;
}

// The value of one line of pdfinfo ("Pages", "Page size", "Title").
inline std::string PdfInfo(const std::string& path, const std::string& key) {
  const std::string info = CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
  const size_t at = info.find(key + ":");
  if (at == std::string::npos) return {};
  size_t from = at + key.size() + 1;
  while (from < info.size() && info[from] == ' ') ++from;
  return info.substr(from, info.find('\n', from) - from);
}

}  // namespace warble::testing
