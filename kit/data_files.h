// data_files.h - the BBS's data files: their names, the layout of their
// records, and the path of each. Every program and the check name a data
// file through here, so they all open the same one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io.h"
#include "text.h"

// A counted-string field that is shown: its length byte's offset and its
// room, the bytes up to the next field that is read, or to the record's end.
struct FieldRoom {
    std::size_t offset;
    std::size_t room;
};

struct DataFileLayout {
    const char* fileName; // put after DataPath; "chat<N>.dat" for the nodes
    std::size_t recordSize;
    const FieldRoom* fields;
    std::size_t fieldCount;
};

extern const DataFileLayout CallersFile;   // callers.dat: one record per call
extern const DataFileLayout OnelinersFile; // oneliner.dat: one record per oneliner
extern const DataFileLayout NodeFile;      // chat<N>.dat: its first record is the node's state

// DataPath + the file's name: nothing is put between them.
Text DataFilePath(const Text& dataPath, const DataFileLayout& file);

// DataPath + "chat" + the node's number + ".dat", cut at 255 characters as
// every composed text is.
Text NodeFilePath(const Text& dataPath, std::uint8_t node);

// Opens DataPath + the file's name as a file of its layout's records (see
// OpenRecordFile), so that a record is read at the size the layout gives.
void OpenDataFile(RecordFile& file, const Text& dataPath, const DataFileLayout& layout);

// The same for the node's file, chat<N>.dat.
void OpenNodeFile(RecordFile& file, const Text& dataPath, std::uint8_t node);

// True when a field's length byte asks for more characters than its room
// holds after the length byte: the text then runs on into the fields after
// it and is cut at the record's end.
bool HasLengthBeyondRoom(const DataFileLayout& file, const unsigned char* record);
