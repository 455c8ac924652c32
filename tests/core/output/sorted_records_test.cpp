#include "core/output/sorted_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace tarvolen::sorted_records {
namespace {

std::vector<KeyedWord> RandomRecords(std::minstd_rand& random, std::size_t size, unsigned keys) {
    std::vector<KeyedWord> records(size);
    for (std::size_t i = 0; i < size; ++i)
        records[i] = {random() % keys, static_cast<WordStore::WordId>(i),
                      static_cast<std::uint32_t>(random() % 3)};
    return records;
}

auto Whole(const KeyedWord& record) {
    return std::tuple(record.key, record.next, record.id);
}

// Sorted in pieces as std::sort sorts, with few keys (long runs of ties) and many, in
// pieces of a few records; a stop asked before a piece ends the sort there.
TEST(SortInPieces, SortsAsStdSortAndStopsWhenAsked) {
    std::minstd_rand random(5);
    for (const unsigned keys : {1u, 3u, 50u, 1'000'000u})
        for (const std::size_t size : {0u, 1u, 7u, 100u, 3'000u}) {
            std::vector<KeyedWord> records = RandomRecords(random, size, keys);
            std::vector<KeyedWord> model = records;
            int asked = 0;
            EXPECT_TRUE(SortInPieces(
                records.begin(), records.end(), KeysBefore<KeyedWord>,
                [&asked] { return ++asked < 0; }, 8));
            EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), KeysBefore<KeyedWord>));
            const auto whole = [](const KeyedWord& a, const KeyedWord& b) {
                return Whole(a) < Whole(b);
            };
            std::sort(model.begin(), model.end(), whole);
            std::sort(records.begin(), records.end(), whole);
            EXPECT_TRUE(std::ranges::equal(records, model, {}, Whole, Whole))
                << keys << " keys, " << size << " records";
            if (size > 8 && keys > 1) {
                EXPECT_GT(asked, 1);
            }
        }
    std::vector<KeyedWord> records = RandomRecords(random, 3'000, 1'000'000);
    int asked = 0;
    EXPECT_FALSE(SortInPieces(
        records.begin(), records.end(), KeysBefore<KeyedWord>, [&asked] { return ++asked == 4; },
        8));
    EXPECT_EQ(asked, 4);
}

}  // namespace
}  // namespace tarvolen::sorted_records
