#pragma once
// Orders of scan records for the pipeline's sorts: -1, 0 or 1, like qsort's.

class ClFileInfo;

// Ascending size.
int CompareFilesBySize(const ClFileInfo* a, const ClFileInfo* b);
// Ascending CRC-32, then size; records equal in both stand together by content
// hash, so that only equal contents are ever neighbours; among equal contents,
// by device and inode, so that the names of one file stand side by side.
int CompareFilesByCrc(const ClFileInfo* a, const ClFileInfo* b);
// Ascending checksum text, byte by byte, then size, content hash, device and
// inode, as above.
int CompareFilesByChecksumText(const ClFileInfo* a, const ClFileInfo* b);
