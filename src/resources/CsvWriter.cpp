/*
 * Writes rows of quoted fields at the end of a stream, flushing after each one. Both constructors
 * go through Attach, which sets file only once the stream is placed at its end, so a null file
 * means that nothing can be written.
 */
#include "resources/CsvWriter.h"

#include "platform/system/FileSystem.h"

CsvWriter::CsvWriter(const char* path) {
    if (!path) return;
    FILE* f = plat::OpenRegularStream(path, plat::FileAccess::Write);
    if (!f) return;
    if (!Attach(f, ',', '"')) {
        std::fclose(f);
        return;
    }
    // Set only now because Attach clears it; when Attach fails, the constructor has to close the
    // stream itself.
    ownsFile = true;
}

CsvWriter::CsvWriter(FILE* stream, char sep, char q) { Attach(stream, sep, q); }

CsvWriter::~CsvWriter() {
    if (!file) return;
    if (ownsFile) std::fclose(file);
    else if (startPos != -1) {
        std::fflush(file);
        std::fseek(file, startPos, SEEK_SET);
    }
}

bool CsvWriter::Attach(FILE* stream, char sep, char q) {
    file = nullptr;
    ownsFile = false;
    separator = sep;
    quote = q;
    if (!stream) return false;
    startPos = std::ftell(stream);
    if (startPos < 0) {
        startPos = -1;
        return false;
    }
    // Linux has no text mode: rows carry their CR LF themselves.
    if (std::fseek(stream, 0, SEEK_END) != 0) return false;
    file = stream;
    return true;
}

std::string CsvWriter::FormatRow(const std::vector<std::string>& fields, char sep, char q) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        row += q;
        for (char c : fields[i]) {
            // The fields a"b and c come out as "a""b","c" and CR LF.
            if (c == q) row += q;
            row += c;
        }
        row += q;
        if (i + 1 < fields.size()) row += sep;
    }
    row += "\r\n";
    return row;
}

bool CsvWriter::WriteRow(const std::vector<std::string>& fields) {
    if (!file) return false;
    const std::string row = FormatRow(fields, separator, quote);
    if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return false;
    // Flushing here makes a failure to write out the buffer show up on this row.
    return std::fflush(file) == 0 && !std::ferror(file);
}
