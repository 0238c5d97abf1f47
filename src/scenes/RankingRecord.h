#pragma once
#include <cstdint>

// One result of the records table; a plain record, copied by value.
struct RankingRecord {
    int32_t rank = 0;        // place 1 to 10; 0 = not ranked
    int32_t score = 0;       // the sort key, highest first
    int32_t maxChain = 0;
    int32_t difficulty = 0;  // also the icon cell of the row
    char time[10] = {};      // the play clock's text: at most 9 characters
    char name[5] = {};       // up to 3 initials; the initials entry may add a fourth
};
