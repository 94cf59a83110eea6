// Reservations: a window whose undo steps point back at sectors of an archive keeps a small
// folder beside the archive, locked while the window lives, that names those sectors. Changes by
// any process leave reserved sectors alone (a version 2 directory does not grow into them) and
// compaction waits until none is live; a reservation whose process is gone is removed by the next
// change.
#pragma once

#include "platform/private_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pelvanox::img {

struct SectorRange {
    int64_t first = 0;
    int64_t end = 0;  // one past the last sector
    bool operator==(const SectorRange&) const = default;
};

// "the archive is open in a window with undo steps"
extern const char* const kReservedArchiveText;

class Reservation {
public:
    // A reservation beside the archive's data file `dataPath`, keeping nothing yet.
    explicit Reservation(const std::string& dataPath);
    // Keeps `ranges` from now on, in place of what it kept.
    void keep(const std::vector<SectorRange>& ranges);

private:
    PrivateFolder folder_;
};

struct LiveReservations {
    size_t count = 0;                  // live reservations beside the archive
    std::vector<SectorRange> ranges;   // the sectors they keep, together
};
// Removes the reservations of processes that are gone and reads the others.
LiveReservations liveReservations(const std::string& dataPath);

}  // namespace pelvanox::img
