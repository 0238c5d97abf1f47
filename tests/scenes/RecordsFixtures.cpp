/*
 * Helpers for tests that work with records files: a temporary folder that removes itself,
 * whole-file reading and writing, and builders for a record and its line in the file. Files are
 * handled in binary, so the \r\n that ends a line is compared byte for byte.
 */
#include "RecordsFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

RecordsFolder::RecordsFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkaris-records-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer itself, so pattern holds the real folder
    // name afterwards.
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern + "/";
}

RecordsFolder::~RecordsFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadAllBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string; use PathExists to tell it from an
    // empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAllBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    // Does not follow links, so a link with no target still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string RecordLine(int rank, int score, int chain, int difficulty, const std::string& time,
                       const std::string& name) {
    auto q = [](const std::string& s) { return "\"" + s + "\""; };
    return q(std::to_string(rank)) + "," + q(std::to_string(score)) + "," + q(std::to_string(chain)) + "," +
           q(std::to_string(difficulty)) + "," + q(time) + "," + q(name) + "\r\n";
}

RankingRecord MakeRecord(int rank, int score, int chain, int difficulty, const char* time, const char* name) {
    RankingRecord r;
    r.rank = rank;
    r.score = score;
    r.maxChain = chain;
    r.difficulty = difficulty;
    std::strncpy(r.time, time, sizeof r.time - 1);
    std::strncpy(r.name, name, sizeof r.name - 1);
    return r;
}
