#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Writes comma-separated rows, each field between quote characters, each row
// ending in CR LF. Fields are written whole; a quote inside a text is doubled,
// so that it reads back as itself instead of ending the field.
class CsvWriter {
public:
    // Creates or empties the file, separator ',' and quote '"'.
    explicit CsvWriter(const char* path);
    // Appends to an open stream; its position is set back on destruction.
    CsvWriter(FILE* stream, char separator, char quote);
    virtual ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    bool Attach(FILE* stream, char separator, char quote);
    // 1 when the whole row reached the stream; 0 with no stream or when the write failed.
    bool WriteRow(const std::vector<std::string>& fields);

    bool IsOpen() const { return file != nullptr; }

    // One row as WriteRow writes it, CR LF included.
    static std::string FormatRow(const std::vector<std::string>& fields, char separator, char quote);

private:
    char separator = ',';
    char quote = '"';
    long startPos = -1;
    FILE* file = nullptr;
    bool ownsFile = false;
};
