#pragma once
#include <string>
#include <vector>

#include "scenes/RankingRecord.h"

// A fresh folder below the system's temporary folder, removed with everything in it.
class RecordsFolder {
public:
    RecordsFolder();
    ~RecordsFolder();
    RecordsFolder(const RecordsFolder&) = delete;
    RecordsFolder& operator=(const RecordsFolder&) = delete;

    // The records file's path inside the folder.
    std::string File(const std::string& name = "res.csv") const { return path_ + name; }
    const std::string& Path() const { return path_; }  // ends in '/'

private:
    std::string path_;
};

std::string ReadAllBytes(const std::string& path);
void WriteAllBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);

// One line of the records file as the game writes it.
std::string RecordLine(int rank, int score, int chain, int difficulty, const std::string& time,
                       const std::string& name);
RankingRecord MakeRecord(int rank, int score, int chain, int difficulty, const char* time, const char* name);
