// The swap store: the memory checks that decide the swap messages, the set-up of the store
// when going resident (expanded memory when it fits, else the disk with room for both files),
// the first save of the image, and the release of the store.
#pragma once

#include <cstdint>

namespace resident {

struct Engine;

// At program start: an extended-memory driver answers on the multiplex interrupt (DOS 3 on).
void LookUpExtendedMemory(Engine& e);
bool ExtendedMemoryPresent(const Engine& e);
// Expanded memory is allowed, its manager is present, has a page frame and enough free pages
// for an image kept at the given paragraphs.
bool ExpandedMemoryFits(Engine& e, uint16_t paragraphs);
bool ExpandedMemoryManagerPresent(Engine& e);
void SetSwapMessages(Engine& e, bool show);
// Sets up the store for the region up to segment end and saves the image into it. False when
// no store is possible (nothing is written then); a failed first save ends the program.
bool SetUpSwapStore(Engine& e, uint16_t end, const char* name1, const char* name2);
bool SaveImageToStore(Engine& e);
// Gives back the expanded-memory handle or deletes both swap files.
void ReleaseStore(Engine& e);

}  // namespace resident
