#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Reads comma-separated rows. Bytes are kept as they are; CR and LF outside
// quotes are dropped. Inside quotes a doubled quote is one quote character;
// "" standing alone is an empty field, also as the last field of a row (an
// unquoted empty last field is not a field). A quoted field may run over several physical lines, but
// a row is capped at MaxRowBytes, and a physical line at LineMax outside
// quotes: a longer one comes back with no fields, as a malformed row, and the
// reading goes on at the next physical line.
class CsvReader {
public:
    static constexpr size_t LineMax = 524;
    static constexpr size_t MaxRowBytes = 4096;

    CsvReader() = default;
    // Reads an open stream from its current position, at most maxLength bytes
    // when maxLength is 1 or more; the stream is set back on destruction.
    CsvReader(FILE* stream, long maxLength, char separator, char quote);
    virtual ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // False, quietly, for a missing or read-only file or anything that is not
    // a regular file; every later read then gives -1.
    bool Open(const char* path, char separator, char quote);
    bool Attach(FILE* stream, long maxLength, char separator, char quote);
    // Reads from memory; the bytes must outlive the reader.
    bool OpenBuffer(const char* data, size_t size, char separator, char quote);

    // The next physical line (at most LineMax bytes, up to and including an
    // LF); its length, or -1 at the end of the data or on a read error.
    int ReadLine(std::string& out);
    // The next row into fields (emptied first): the length of its final
    // field, or -1 when nothing more can be read.
    int ReadRow(std::vector<std::string>& fields);
    // Splits line (reading further lines while a quote is open); the length of the final field.
    int SplitRow(std::string& line, std::vector<std::string>& fields);

    // Whether the last row read ran past MaxRowBytes, or its line past LineMax outside quotes.
    bool LastRowTooLong() const { return rowTooLong; }

private:
    void Close();
    int NextByte();

    char separator = ',';
    char quote = '"';
    long startPos = -1;
    long length = 0;
    long pos = 0;
    FILE* file = nullptr;
    bool ownsFile = false;
    const char* buffer = nullptr;
    bool rowTooLong = false;
    bool lineCut = false;  // the last line read stopped at LineMax inside a physical line
};
