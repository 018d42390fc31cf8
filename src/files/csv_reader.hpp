#pragma once

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace ferrokin {

// One record read from a CSV text, with the line it starts on (from 1).
struct CsvRecord {
  std::int32_t line = 0;
  std::vector<std::string> fields;
  // Why the record is not CSV, or empty, e.g. "'ab\"c' holds a quote but is
  // not quoted (...)"; with the field it concerns (from 0), or kWholeRecord. A
  // faulty record still ends where its line does, its fields as far as they
  // could be read.
  std::string fault;
  static constexpr std::size_t kWholeRecord = static_cast<std::size_t>(-1);
  std::size_t fault_field = kWholeRecord;
};

// Reads the records of a CSV text one at a time: fields separated by commas,
// records by LF or CRLF, quoted fields as RFC 4180 has them (they may hold
// commas, doubled quotes and line breaks); blanks may stand before an opening
// and after a closing quote. Lines that hold nothing at all are skipped.
// These are faults of their record: a quote inside an unquoted field, text
// after a closing quote, a CR alone outside quotes, a line of nothing but
// blanks, a record longer than the reader's limit, by default kMaxRecordBytes
// (its text is not kept). A quote
// left open takes the rest of the text. A failure of the stream's buffer
// propagates.
class CsvReader {
 public:
  static constexpr std::size_t kMaxRecordBytes = 64 * 1024;

  explicit CsvReader(std::istream& in, std::size_t max_record_bytes = kMaxRecordBytes)
      : in_(in.rdbuf()), max_record_bytes_(max_record_bytes) {}

  // The next record, false at the end of the text.
  bool next(CsvRecord& record);

  // Set once the text has ended inside quotes: the line of the record left open.
  std::int32_t unterminated_quote_line() const { return unterminated_quote_line_; }

  // Bytes taken from the text so far, for telling how far a long read has got.
  std::int64_t bytes_read() const { return bytes_read_; }

 private:
  int get();
  int peek();

  std::streambuf* in_;
  std::size_t max_record_bytes_;
  int pushed_back_ = -1;  // a byte taken and given back, or -1
  std::int32_t line_ = 1;
  std::int32_t unterminated_quote_line_ = 0;
  std::int64_t bytes_read_ = 0;
};

// What reading a whole CSV text gave: its records and, when the text is not
// CSV (a quote left open), the line of the fault.
struct CsvText {
  std::vector<CsvRecord> records;
  std::int32_t unterminated_quote_line = 0;  // 0: none
};

// The records of a whole text, as CsvReader reads them.
CsvText read_csv(std::string_view text);

// A field without the blanks and tabs around it.
std::string_view trimmed(std::string_view text);

// Field `i` of a header record as a column name: trimmed and, in the first
// field, without the byte-order mark some editors write.
std::string_view column_name(const CsvRecord& header, std::size_t i);

// A stream buffer reading a text in memory, without a copy.
class TextBuffer : public std::streambuf {
 public:
  explicit TextBuffer(std::string_view text) {
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

// A field for a message, in quotes: bytes below 0x20 shown as \xHH, cut after
// about 40 characters ("...").
std::string field_for_message(std::string_view text);

}  // namespace ferrokin
