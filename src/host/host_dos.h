// DOS of the host machine (21h): files of the DOS root through real descriptors, attributes in
// the extended attribute user.DOSATTRIB, free space from statvfs, the PSP, DTA and vector calls,
// keeping resident (the freed memory zeroed, then the resident host) and the program's end (its
// exit sequence first, newest handler first).
#pragma once

#include <cstdint>
#include <string>

namespace host {

class HostMachine;

void InstallHostDos(HostMachine& m);

// Free bytes as DOS reports them: bytes per sector, sectors per cluster and free clusters, each
// a 16-bit number (the count is rounded down to what they can carry).
struct DosFreeFactors {
  uint16_t SectorsPerCluster = 0, FreeClusters = 0, BytesPerSector = 0;
};
DosFreeFactors FreeSpaceFactors(uint64_t bytes);

// A directory in which the program may create files: the user's own, writable by nobody else.
bool DirectoryPrivate(const std::string& directory);

}  // namespace host
