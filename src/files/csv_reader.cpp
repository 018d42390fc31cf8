/*
 * Splits a text into CSV records by walking it byte by byte, with one byte of lookahead. get and
 * peek hide the stream buffer and the single pushed-back byte; next skips empty lines, then runs a
 * state machine over the fields of one record. A malformed record is still read to the end of its
 * line and returned with its first fault, so the caller can go on with the next one. A quote left
 * open makes next return false instead.
 */
#include "files/csv_reader.hpp"

#include "io/file_error.hpp"

namespace ferrokin {
namespace {

constexpr std::size_t kShownBytes = 40;  // of a field in a message

bool is_blank(int c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::string field_for_message(std::string_view text) {
  std::size_t shown = text.size();
  if (shown > kShownBytes) {
    shown = kShownBytes;
    // Not in the middle of a UTF-8 character.
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) {
      // If byte 40 (from 0) continues a character, the cut moves back to where that character
      // starts: one that fills bytes 39 and 40 is left out whole, and 39 bytes are shown.
      --shown;
    }
  }
  const std::string quoted = "'" + printable(text.substr(0, shown));
  return quoted + (shown < text.size() ? "'..." : "'");
}

int CsvReader::get() {
  // A pushed-back byte was counted when it was first taken, so it must not add to bytes_read_
  // again.
  if (pushed_back_ >= 0) {
    const int c = pushed_back_;
    pushed_back_ = -1;
    return c;
  }
  const auto c = in_->sbumpc();
  if (c == std::streambuf::traits_type::eof()) {
    return EOF;
  }
  ++bytes_read_;
  return static_cast<unsigned char>(c);
}

int CsvReader::peek() {
  if (pushed_back_ >= 0) {
    return pushed_back_;
  }
  const auto c = in_->sgetc();
  return c == std::streambuf::traits_type::eof() ? EOF : static_cast<unsigned char>(c);
}

bool CsvReader::next(CsvRecord& record) {
  record.fields.clear();
  record.fault.clear();
  record.fault_field = CsvRecord::kWholeRecord;
  // A line that holds nothing is no record.
  while (true) {
    const int c = get();
    if (c == EOF) {
      return false;
    }
    if (c == '\n' || (c == '\r' && peek() == '\n')) {
      if (c == '\r') {
        get();
      }
      ++line_;
      continue;
    }
    // The first byte of a real record goes back, so that the field loop below sees it.
    pushed_back_ = c;
    break;
  }

  // Taken now, because line breaks inside quotes advance line_ while the record is read.
  record.line = line_;
  enum class State { before, unquoted, quoted, after_quote } state = State::before;
  std::string field;
  std::string raw;  // the field as written, as far as a message shows it
  std::size_t bytes = 0;
  bool quoted_field = false;
  std::string field_fault;  // what is wrong with the field being read
  auto fault = [&](std::size_t field_index, std::string message) {
    // The first fault is kept; later ones in the same record are ignored.
    if (record.fault.empty()) {
      record.fault = std::move(message);
      record.fault_field = field_index;
    }
  };
  auto add = [&](int c) {
    if (bytes <= max_record_bytes_) {
      field += static_cast<char>(c);
    }
  };
  auto end_field = [&] {
    if (!field_fault.empty()) {
      fault(record.fields.size(), field_for_message(raw) + field_fault);
      field_fault.clear();
    }
    record.fields.push_back(std::move(field));
    field.clear();
    raw.clear();
    state = State::before;
  };
  while (true) {
    const int c = get();
    if (c == EOF) {
      if (state == State::quoted) {
        unterminated_quote_line_ = record.line;
        return false;
      }
      // Outside quotes the end of the text closes the last field, so the last row needs no line
      // feed.
      end_field();
      break;
    }
    if (++bytes == max_record_bytes_ + 1) {
      fault(CsvRecord::kWholeRecord,
            "a row longer than " + std::to_string(max_record_bytes_) + " bytes");
      field.clear();
      record.fields.clear();
    }
    // `raw` may grow to 41 bytes, one more than is shown, so that field_for_message can tell a
    // longer field from one of exactly 40 and add the dots.
    const bool shown = raw.size() <= kShownBytes;
    if (shown) {
      raw += static_cast<char>(c);
    }
    if (state == State::quoted) {
      if (c == '"') {
        // Two quotes inside a quoted field stand for one, a single quote closes it: "a""b" is read
        // as a"b.
        if (peek() == '"') {
          get();
          ++bytes;
          add('"');
        } else {
          state = State::after_quote;
        }
        continue;
      }
      if (c == '\n') {
        ++line_;
      }
      add(c);
      continue;
    }
    if (c == '\n' || (c == '\r' && peek() == '\n')) {
      if (c == '\r') {
        get();
      }
      // The separator was added to `raw` above but is no part of the field.
      if (shown) {
        raw.pop_back();
      }
      end_field();
      ++line_;
      break;
    }
    if (c == ',') {
      if (shown) {
        raw.pop_back();
      }
      end_field();
      continue;
    }
    if (c == '\r') {
      fault(CsvRecord::kWholeRecord,
            "a CR not followed by LF (lines end with LF or CRLF, not with CR alone)");
    } else if (c == '"' && state == State::before) {
      state = State::quoted;
      // Remembers that the first field was quoted, so that a line holding only quoted blanks
      // counts as a record and not as a line of blanks.
      quoted_field = quoted_field || record.fields.empty();
      continue;
    } else if (c == '"' && state == State::unquoted && field_fault.empty()) {
      field_fault =
          " holds a quote but is not quoted (quote the whole field and double its quotes)";
    } else if (state == State::after_quote && !is_blank(c) && field_fault.empty()) {
      field_fault = " has text after its closing quote";
    }
    // Blanks leave the state at `before`, so a quote may still open the field after them; they
    // stay in the field's text all the same.
    if (state == State::before && !is_blank(c)) {
      state = State::unquoted;
    }
    add(c);
  }
  if (record.fields.size() == 1 && !quoted_field && !record.fields[0].empty() &&
      record.fields[0].find_first_not_of(" \t") == std::string::npos) {
    fault(CsvRecord::kWholeRecord, "a line of blanks only (only empty lines are skipped)");
  }
  return true;
}

CsvText read_csv(std::string_view text) {
  TextBuffer buffer(text);
  std::istream in(&buffer);
  CsvReader reader(in);
  CsvText result;
  CsvRecord record;
  while (reader.next(record)) {
    result.records.push_back(std::move(record));
  }
  result.unterminated_quote_line = reader.unterminated_quote_line();
  return result;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view column_name(const CsvRecord& header, std::size_t i) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view name = trimmed(header.fields[i]);
  if (i == 0 && name.starts_with(kByteOrderMark)) {
    name = trimmed(name.substr(kByteOrderMark.size()));
  }
  return name;
}

}  // namespace ferrokin
