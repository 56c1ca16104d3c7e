/*
 * Unpacks one sheet of a zipped workbook and hands its rows to the reader's handler. ReadFile and
 * ReadBytes open the archive, fix how much its parts may unpack to, and pass it to Read, which
 * follows relationships from the package to the workbook and on to the chosen sheet, or turns to
 * ReadOpenDocument. Parse streams a part through expat, whose callbacks forward to the handler
 * given for that part. Shared strings and styles are parsed before the rows, because the row
 * handler is built on them. One budget is drawn down across the parts of an archive.
 */
#include "batch/XlsxReader.h"

#include "batch/OdsContent.h"
#include "batch/XlsxParts.h"
#include "batch/XmlEvents.h"

#include "amount/Amount.h"

#include <expat.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace batch {
namespace {

using xml::LocalName;
using XmlHandler = xml::Handler;
using xlsx::FolderOf;
using xlsx::RelationshipsHandler;
using xlsx::RelationshipsOf;
using xlsx::Resolve;
using xlsx::SharedStringsHandler;
using xlsx::SheetHandler;
using xlsx::StylesHandler;
using xlsx::WorkbookHandler;

// Expat gives back the pointer that Parse registered. It was registered as an XmlHandler*, so this
// cast from void* must name that same type and not a derived handler.
void XMLCALL OnStart(void* data, const char* name, const char** attributes) {
  static_cast<XmlHandler*>(data)->Start(LocalName(name), attributes);
}
void XMLCALL OnEnd(void* data, const char* name) {
  static_cast<XmlHandler*>(data)->End(LocalName(name));
}
// Expat's text has no terminating NUL, so its length must go along. One run of text may arrive in
// several calls, so a handler has to append rather than assign.
void XMLCALL OnText(void* data, const char* text, int length) {
  static_cast<XmlHandler*>(data)->Text({text, static_cast<std::size_t>(length)});
}

}  // namespace

bool LooksLikeZip(std::string_view start) {
  return start.starts_with("PK\x03\x04");
}

bool LooksLikeCompoundDocument(std::string_view start) {
  return start.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

bool IsWorkbook(std::string_view name, std::string_view start) {
  if (LooksLikeZip(start)) return true;
  for (const std::string_view extension : {".xlsx", ".ods"}) {
    // A name shorter than the extension is skipped first, since the subtraction below would wrap
    // around. "Pay.XLSX" is compared by its last five characters, lowered one by one for ASCII
    // letters only, whatever the locale.
    if (name.size() < extension.size()) continue;
    const std::string_view end = name.substr(name.size() - extension.size());
    if (std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        }))
      return true;
  }
  return false;
}

// The longest single token a part may hold: a cell's text is at most 32,767 characters, and its
// tags and attributes are short.
constexpr std::size_t kTokenAtMost = 1 << 20;

// Owns the open archive for one read. The destructor discards it, which closes it without writing
// anything back, on each way out of ReadFile and ReadBytes.
struct XlsxReader::Archive {
  zip_t* zip = nullptr;
  std::size_t budget = 0;  // what its parts may still unpack to
  std::size_t limit = 0;
  ~Archive() {
    if (zip) zip_discard(zip);
  }

  bool Has(const std::string& part) const { return zip_name_locate(zip, part.c_str(), 0) >= 0; }

  std::string BombMessage() const {
    return fmt::format(
        "its parts unpack to more than {} MiB ({} times the file's size, "
        "and at least {} MiB, are read): it is refused as a possible zip bomb",
        limit >> 20, kUnpackedPerPackedByte, kUnpackedAtLeast >> 20);
  }

  // Parses one part as a stream; false with the reason where it cannot be.
  bool Parse(const std::string& part, XmlHandler& handler, const bool& stopped,
             std::string& error) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip, part.c_str(), 0, &stat) != 0) {
      error = fmt::format("it has no part {}", part);
      return false;
    }
    // The encryption field means something only where libzip has set its bit in valid, so the bit
    // is tested first.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      error = "it is encrypted; save it without a password";
      return false;
    }
    zip_file_t* file = zip_fopen(zip, part.c_str(), 0);
    if (!file) {
      error = fmt::format("its part {} cannot be unpacked: {}", part, zip_strerror(zip));
      return false;
    }
    // The '|' makes expat put an element's namespace before its name, as in "uri|row"; the
    // callbacks pass such names through LocalName. The pointer frees the parser on every return.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, '|'), XML_ParserFree);
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    std::vector<char> buffer(1 << 16);
    std::size_t fed = 0;
    bool ok = true;
    // `stopped` is a reference that a handler's work may change during XML_Parse, so it is read
    // again before each piece. Stopping early still returns true: a caller whose handler can give
    // up must ask the handler afterwards.
    while (ok && !stopped) {
      const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
      if (got < 0) {
        error = fmt::format("its part {} is damaged: {}", part, zip_file_strerror(file));
        ok = false;
        break;
      }
      const auto size = static_cast<std::size_t>(got);
      // Checked before the piece reaches expat, so nothing beyond the budget is parsed. The budget
      // is not refilled between parts, which makes the limit one on their sum.
      if (size > budget) {
        error = BombMessage();
        ok = false;
        break;
      }
      budget -= size;
      // The distance from expat's current position to the bytes fed is the length of the
      // unfinished token. One that starts at byte 100,000 is still open after 18 pieces of 65,536
      // bytes at 1,079,648, above 1,048,576, and is refused.
      fed += size;
      if (XML_Parse(parser.get(), buffer.data(), static_cast<int>(size), size == 0) !=
          XML_STATUS_OK) {
        error = fmt::format("its part {} is not well-formed XML (line {}: {})", part,
                            XML_GetCurrentLineNumber(parser.get()),
                            XML_ErrorString(XML_GetErrorCode(parser.get())));
        ok = false;
      } else if (fed - static_cast<std::size_t>(XML_GetCurrentByteIndex(parser.get())) >
                 kTokenAtMost) {
        // The parser scans an unfinished token (a comment, a tag with its attributes) again
        // with every piece it is given, so a long one would cost its length squared.
        error = fmt::format(
            "its part {} holds one piece of XML (a comment, a tag or an attribute) longer than "
            "{} MiB, which no workbook needs: it is refused",
            part, kTokenAtMost >> 20);
        ok = false;
      }
      // The empty last piece has to go through XML_Parse as the final one before the loop ends,
      // because only then does expat report a document that breaks off.
      if (size == 0) break;
    }
    // Failures in the loop break out instead of returning, so that the file is closed here for
    // them too.
    zip_fclose(file);
    return ok;
  }
};

namespace {

// Why a workbook whose archive could not be opened is not read, from libzip's error and the
// file's first bytes.
std::string NotReadable(zip_error_t* zipError, std::string_view start) {
  // The same libzip error covers a truncated archive and a file that was none to begin with; the
  // first four bytes tell them apart.
  if (zip_error_code_zip(zipError) == ZIP_ER_NOZIP && start.starts_with("PK\x03\x04"))
    return "it is cut short: it begins as a zip archive, as a workbook does, but the archive's "
           "directory at its end is missing (was it copied or downloaded whole?)";
  if (zip_error_code_zip(zipError) == ZIP_ER_NOZIP)
    return "it is no workbook: its content is not a zip archive, as .xlsx and .ods files are "
           "(is it CSV under a workbook's name?)";
  return fmt::format("it is not a readable workbook: {}", zip_error_strerror(zipError));
}

}  // namespace

bool XlsxReader::ReadFile(const std::string& path, const std::string& sheet, std::string& error) {
  Archive archive;
  int code = 0;
  archive.zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive.zip) {
    char start[4];
    std::size_t got = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      got = std::fread(start, 1, sizeof start, file);
      std::fclose(file);
    }
    // zip_open gives only a number, so an error object is built from it for NotReadable. The view
    // passed on covers just the bytes read, as a file may have fewer than four, or not open at
    // all.
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    error = NotReadable(&zipError, {start, got});
    zip_error_fini(&zipError);
    return false;
  }
  struct stat file;
  const std::size_t size =
      stat(path.c_str(), &file) == 0 ? static_cast<std::size_t>(file.st_size) : 0;
  // A 100 KB file may unpack to 64 MiB, the floor, and a 1 MiB file to 100 MiB. A size that could
  // not be found counts as 0 and gets the floor.
  archive.limit = std::max(kUnpackedAtLeast, size * kUnpackedPerPackedByte);
  archive.budget = archive.limit;
  return Read(archive, sheet, error);
}

bool XlsxReader::ReadBytes(std::string_view bytes, const std::string& sheet, std::string& error) {
  Archive archive;
  zip_error_t zipError;
  zip_error_init(&zipError);
  // The 0 leaves the bytes with the caller: libzip reads them in place, so they must stay valid
  // until this method returns.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  if (source) archive.zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
  if (!archive.zip) {
    // An archive that opens takes over the source, but a failed open leaves it with the caller, so
    // it is freed only on this path.
    if (source) zip_source_free(source);
    error = NotReadable(&zipError, bytes.substr(0, 4));
    zip_error_fini(&zipError);
    return false;
  }
  zip_error_fini(&zipError);
  archive.limit = std::max(kUnpackedAtLeast, bytes.size() * kUnpackedPerPackedByte);
  archive.budget = archive.limit;
  return Read(archive, sheet, error);
}

bool XlsxReader::ReadOpenDocument(Archive& archive, const std::string& sheet, std::string& error) {
  OdsContent content(sheet, handler_, stopped_);
  if (!archive.Parse("content.xml", content, stopped_, error)) return false;
  // Taken before the checks below, so that SheetNames answers, and the message can list the
  // tables, even where the wanted one is missing.
  sheetNames_ = content.SheetNames();
  if (content.TooLarge()) {
    error = fmt::format(
        "its table repeats its cells to more than {} of them: it is refused as "
        "a possible bomb",
        OdsContent::kMostCells);
    return false;
  }
  if (!content.Found()) {
    if (sheet.empty()) {
      error = "its spreadsheet has no table: is it an OpenDocument spreadsheet at all?";
    } else {
      std::string names;
      for (const std::string& name : sheetNames_)
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
      error = fmt::format("it has no worksheet named \"{}\"; it has {}", sheet, names);
    }
    return false;
  }
  sheetName_ = content.SheetName();
  return true;
}

bool XlsxReader::Read(Archive& archive, const std::string& sheet, std::string& error) {
  // an OpenDocument spreadsheet has its content in one part and no OOXML package relationships
  if (!archive.Has("_rels/.rels") && archive.Has("content.xml"))
    return ReadOpenDocument(archive, sheet, error);
  // Stays false, so the parts parsed with it are read to their end. Stop applies to the rows
  // alone.
  const bool never = false;
  RelationshipsHandler package;
  if (!archive.Parse("_rels/.rels", package, never, error)) return false;
  std::string workbook = package.TargetOfType("/officeDocument");
  if (workbook.empty()) {
    error = "it is not a spreadsheet: it names no workbook";
    return false;
  }
  // Targets in the package's relationships are relative to the archive's root, hence the empty
  // folder. The workbook's own targets are resolved against its folder further down.
  workbook = Resolve("", workbook);
  WorkbookHandler sheets;
  RelationshipsHandler parts;
  if (!archive.Parse(workbook, sheets, never, error) ||
      !archive.Parse(RelationshipsOf(workbook), parts, never, error))
    return false;
  if (sheets.sheets.empty()) {
    error = "its workbook has no worksheet";
    return false;
  }
  for (const auto& [name, id] : sheets.sheets) sheetNames_.push_back(name);
  // Without a name the first sheet stays chosen. A given name must match exactly, letter case
  // included, and the first of equal names wins.
  auto chosen = sheets.sheets.begin();
  if (!sheet.empty()) {
    while (chosen != sheets.sheets.end() && chosen->first != sheet) ++chosen;
    if (chosen == sheets.sheets.end()) {
      std::string names;
      for (const auto& [name, id] : sheets.sheets)
        names += (names.empty() ? "\"" : ", \"") + name + "\"";
      error = fmt::format("it has no worksheet named \"{}\"; it has {}", sheet, names);
      return false;
    }
  }
  sheetName_ = chosen->first;
  // The workbook gives a sheet's name and a relationship id; the path of its part stands only in
  // the relationships, under that id.
  const auto relation = parts.byId.find(chosen->second);
  if (relation == parts.byId.end()) {
    error = fmt::format("its worksheet \"{}\" has no part", sheetName_);
    return false;
  }
  const std::string folder = FolderOf(workbook);
  // Draws on the archive's own budget by reference, so the string objects and the unpacked bytes
  // count against one limit.
  SharedStringsHandler strings(archive.budget);
  if (const std::string target = parts.TargetOfType("/sharedStrings"); !target.empty())
    if (const std::string part = Resolve(folder, target); archive.Has(part)) {
      if (!archive.Parse(part, strings, strings.exhausted, error)) return false;
      // Running out of budget stops Parse without an error, so it must be asked for here, or the
      // rows would be read with strings missing.
      if (strings.exhausted) {
        error = archive.BombMessage();
        return false;
      }
    }
  StylesHandler styles;
  if (const std::string target = parts.TargetOfType("/styles"); !target.empty())
    if (const std::string part = Resolve(folder, target);
        archive.Has(part) && !archive.Parse(part, styles, never, error))
      return false;
  // Holds references to the strings and styles, so both must be complete by now and outlive the
  // parse.
  SheetHandler rows(strings.strings, styles, sheets.date1904, handler_);
  return archive.Parse(Resolve(folder, relation->second.target), rows, stopped_, error);
}

}  // namespace batch
