#include "message/script_parser.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "data/csv_reader.h"
#include "message/message_window.h"
#include "platform/kit.h"

namespace {

constexpr int kLineBufferSize = 600;

enum class LineKind { Event, Face, Box, Graphic, Background, Option, Text };

struct Tag {
  std::string_view text;
  LineKind kind;
};

// Searched in this order; the first tag found anywhere in a line decides its
// kind, and the tag's length is cut from the front of the line.
constexpr std::array<Tag, 6> kTags{{
    {"<event>", LineKind::Event},
    {"<face>", LineKind::Face},
    {"<w>", LineKind::Box},
    {"<g>", LineKind::Graphic},
    {"<bg>", LineKind::Background},
    {"<option>", LineKind::Option},
}};

constexpr std::string_view kPageBreak = "<p>";

std::vector<int> ReadNumbers(const std::string& argument) {
  std::vector<int> numbers;
  for (const auto& cell : SplitCells(argument, ",")) numbers.push_back(CellToInt(cell));
  return numbers;
}

// A "<w>" box: fields x, y, width, height, fill colour, fill opacity. Colour
// -1 is black and opacity -1 is 150; any other colour is taken as a kit colour
// value and any other opacity is clamped to 0..255.
std::unique_ptr<CWindowBox> MakeBox(const std::vector<int>& fields) {
  auto box = std::make_unique<CWindowBox>();
  box->x = fields[0];
  box->y = fields[1];
  box->width = fields[2];
  box->height = fields[3];
  box->fillColour = fields[4] == -1 ? kit::MakeColour(0, 0, 0) : static_cast<kit::Colour>(fields[4]);
  box->fillAlpha = fields[5] == -1 ? 150 : std::clamp(fields[5], 0, 255);
  box->borderColour = kit::MakeColour(0, 0, 0);
  box->borderWidth = 1;
  return box;
}

// A "<g>" picture. A negative first field is a clear marker. Otherwise the
// first field is a position in the face table, and the optional x, y, alpha
// default to 140, 0 and 255 (an alpha of -1 is 255 as well).
std::unique_ptr<CGraphic> MakeGraphic(const std::vector<int>& fields, const std::vector<CFace>& faces) {
  auto graphic = std::make_unique<CGraphic>();
  const int index = fields[0];
  if (index < 0) {
    *graphic = CGraphic{-1, 0, 0, 255};
    return graphic;
  }
  graphic->image = faces[index].image;
  graphic->x = fields.size() > 1 ? fields[1] : 140;
  graphic->y = fields.size() > 2 ? fields[2] : 0;
  graphic->alpha = fields.size() > 3 && fields[3] != -1 ? fields[3] : 255;
  return graphic;
}

void AppendTextLines(std::string_view text, std::vector<std::string>& lines) {
  for (std::size_t at = text.find(kPageBreak); at != std::string_view::npos; at = text.find(kPageBreak)) {
    lines.emplace_back(text.substr(0, at));
    text.remove_prefix(at + kPageBreak.size());
  }
  lines.emplace_back(text);
}

}  // namespace

std::vector<std::string> ReadTextLines(const char* path) {
  std::vector<std::string> lines;
  if (path == nullptr || path[0] == '\0') return lines;
  const int handle = kit::OpenDataFile(path, 0);
  std::array<char, kLineBufferSize> buffer{};
  while (kit::AtDataFileEnd(handle) == 0) {
    if (kit::ReadDataLine(buffer.data(), kLineBufferSize, handle) == -1) break;
    buffer.back() = '\0';
    lines.emplace_back(buffer.data());
  }
  kit::CloseDataFile(handle);
  return lines;
}

void ParseScriptLines(const std::vector<std::string>& lines, CMessageWindow& window) {
  // The event and page the lines add to: the last ones this script started.
  // A second script appends its own events and never writes into earlier ones.
  CEvent* event = nullptr;
  CMessageData* page = nullptr;

  for (const std::string& line : lines) {
    const Tag* tag = nullptr;
    for (const Tag& candidate : kTags) {
      if (line.find(candidate.text) != std::string::npos) {
        tag = &candidate;
        break;
      }
    }
    if (tag == nullptr) {
      if (page != nullptr) AppendTextLines(line, page->lines);
      continue;
    }
    // The tag belongs at the start of the line; wherever it stands, its length
    // is what is cut from the front.
    const std::string argument = line.substr(tag->text.size());

    switch (tag->kind) {
      case LineKind::Event:
        event = &window.events.emplace_back(CEvent{CellToInt(argument), {}});
        page = nullptr;
        break;
      case LineKind::Face:
        if (event == nullptr) break;
        page = &event->pages.emplace_back();
        page->faceId = CellToInt(argument);
        page->box = &window.textBox;
        break;
      case LineKind::Box: {
        const std::vector<int> fields = ReadNumbers(argument);
        if (page == nullptr || fields.size() < 6) break;
        page->box = window.scriptBoxes.emplace_back(MakeBox(fields)).get();
        break;
      }
      case LineKind::Graphic: {
        const std::vector<int> fields = ReadNumbers(argument);
        if (page == nullptr || fields.empty()) break;
        if (fields[0] >= static_cast<int>(window.faces.size())) break;
        page->graphics.push_back(window.scriptGraphics.emplace_back(MakeGraphic(fields, window.faces)).get());
        break;
      }
      case LineKind::Background:
        if (page != nullptr) page->backgroundIndex = CellToInt(argument);
        break;
      case LineKind::Option:
        if (page != nullptr) page->optionBoxIndex = CellToInt(argument);
        break;
      case LineKind::Text:
        break;
    }
  }
}
