/*
 * Turns a file, an open stream or a block of memory into rows of text fields. The opening calls
 * fill the same state: pos counts the bytes used and length is the bound, both measured from
 * startPos. ReadRow takes one physical line from ReadLine and hands it to SplitRow, which asks for
 * further lines while a quote is open. Until an opening call succeeds startPos is -1 and reads
 * give -1.
 */
#include "resources/CsvReader.h"

#include <algorithm>
#include <climits>

#include "resources/Utilities.h"

CsvReader::CsvReader(FILE* stream, long maxLength, char sep, char q) { Attach(stream, maxLength, sep, q); }

CsvReader::~CsvReader() { Close(); }

// An owned stream is closed, a borrowed one goes back to where Attach found it. The opening calls
// come through here first, so one that fails leaves the reader closed.
void CsvReader::Close() {
    if (file) {
        if (ownsFile) std::fclose(file);
        else if (startPos != -1) std::fseek(file, startPos, SEEK_SET);
    }
    file = nullptr;
    ownsFile = false;
    buffer = nullptr;
    lineCut = false;
    startPos = -1;
    length = pos = 0;
}

bool CsvReader::Open(const char* path, char sep, char q) {
    Close();
    separator = sep;
    quote = q;
    long len = 0;
    // The caller names what it cannot read in words of its own.
    FILE* f = OpenFileForRead(path, &len, plat::Refusal::Quiet);
    if (!f) return false;
    file = f;
    ownsFile = true;
    length = len;
    startPos = 0;
    pos = 0;
    return true;
}

bool CsvReader::Attach(FILE* stream, long maxLength, char sep, char q) {
    Close();
    separator = sep;
    quote = q;
    if (!stream) return false;
    long start = std::ftell(stream);
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0) return false;
    long end = std::ftell(stream);
    if (end < 0 || std::fseek(stream, start, SEEK_SET) != 0) return false;
    // Linux streams have no text mode to switch to.
    file = stream;
    startPos = start;
    length = end - start;
    // With 1000 bytes and a start at 200, length is 800; a maxLength of 300 cuts it to 300, while
    // 0 or 900 leaves it.
    if (maxLength >= 1 && maxLength < length) length = maxLength;
    pos = 0;
    return true;
}

bool CsvReader::OpenBuffer(const char* data, size_t size, char sep, char q) {
    Close();
    separator = sep;
    quote = q;
    if (!data || size > static_cast<size_t>(LONG_MAX)) return false;
    buffer = data;
    length = static_cast<long>(size);
    startPos = 0;
    pos = 0;
    return true;
}

// The unsigned cast keeps a 0xFF byte in memory from looking like EOF. There is no bounds check
// here: ReadLine's limit keeps pos inside the block.
int CsvReader::NextByte() {
    if (buffer) return static_cast<unsigned char>(buffer[pos]);
    return std::getc(file);
}

int CsvReader::ReadLine(std::string& out) {
    out.clear();
    if (startPos == -1 || pos >= length) return -1;
    // Never more than what is left to read, so the length cut needs no undo.
    const long limit = std::min<long>(static_cast<long>(LineMax), length - pos);
    while (static_cast<long>(out.size()) < limit) {
        int c = NextByte();
        if (c == EOF && !buffer) break;
        if (buffer) ++pos;
        out.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    // A stream keeps its own position, so pos catches up once per line; in memory pos is the read
    // index and moves with each byte.
    if (!buffer) pos += static_cast<long>(out.size());
    // A 600-byte line comes as 524 bytes with lineCut set, then 76 without it. Exactly 524 bytes
    // at the end of the data are not cut.
    lineCut = out.size() == LineMax && out.back() != '\n' && pos < length;
    if (out.empty()) {
        pos = length;  // nothing can be read any more
        return -1;
    }
    return static_cast<int>(out.size());
}

int CsvReader::ReadRow(std::vector<std::string>& fields) {
    fields.clear();
    std::string line;
    if (ReadLine(line) <= 0) return -1;
    return SplitRow(line, fields);
}

int CsvReader::SplitRow(std::string& line, std::vector<std::string>& fields) {
    rowTooLong = false;
    std::string field;
    bool quoted = false;
    bool fieldQuoted = false;  // a quoted field is there even when it is empty
    size_t rowBytes = line.size();
    size_t i = 0;
    // The rest of the physical line is no row of its own: it goes with this one.
    auto malformed = [&] {
        while (lineCut && ReadLine(line) > 0) continue;
        rowTooLong = true;
        fields.clear();
        return 0;
    };
    for (;;) {
        if (i >= line.size()) {
            if (!quoted && lineCut) return malformed();
            if (!quoted) break;
            // Data that ends inside an open quote ends the row, and what was gathered becomes its
            // last field.
            if (ReadLine(line) <= 0) break;
            rowBytes += line.size();
            if (rowBytes > MaxRowBytes) return malformed();
            i = 0;
            continue;
        }
        const char c = line[i];
        if ((c == '\r' || c == '\n') && !quoted) {
            ++i;
        } else if (c == quote && quoted && i + 1 < line.size() && line[i + 1] == quote) {
            // Doubled only inside quotes: outside, "" is an empty quoted field.
            field.push_back(quote);
            i += 2;
        } else if (c == quote) {
            // A quote may open in mid-field: ab"c,d"e is the single field abc,de.
            quoted = !quoted;
            fieldQuoted = true;
            ++i;
        } else if (c == separator && !quoted) {
            fields.push_back(std::move(field));
            field.clear();
            fieldQuoted = false;
            ++i;
        } else {
            field.push_back(c);
            ++i;
        }
    }
    // Taken before the move below, which leaves field's content unspecified.
    const int result = static_cast<int>(field.size());
    if (!field.empty() || fieldQuoted) fields.push_back(std::move(field));
    return result;
}
