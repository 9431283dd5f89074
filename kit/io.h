// io.h - the pending I/O error, the output stream, text and record files,
// the program's own path and its end.
//
// Nothing here reports a failure through its result: a failed operation
// leaves a code in the pending I/O error, and while one is pending every
// write to the output stream and every line read does nothing. So once a
// data file turns out missing or damaged, the page simply stops there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system.h"
#include "text.h"

// The kit's own codes; any other non-zero value is the system's errno.
enum : std::int32_t {
    ShortRecordRead = 100,
    FileNotOpen = 103,
    FileNotOpenForReading = 104,
    FileNotOpenForWriting = 105,
};

// Returns the pending I/O error (0 for none) and clears it.
std::int32_t TakeIoError();

bool IoErrorPending();

// Records a failure; the operations of this layer are its only callers
// outside of tests.
void SetIoError(std::int32_t code);

enum class FileState : std::uint8_t { Closed, Reading, Writing };

// A file read line by line (the configuration), or the output stream.
struct TextFile {
    Text name;
    System::FileHandle handle = System::NoHandle;
    FileState state = FileState::Closed;
    std::uint8_t position = 0; // next byte to take
    std::uint8_t end = 0;      // end of the valid bytes
    unsigned char buffer[128] = {};
};

// The output stream on standard output, open for writing from the start.
extern TextFile Output;

// The bytes go to standard output unchanged, gathered into as few writes
// as their size needs; ExitProgram hands on the last of them.
void WriteText(const Text& text);
void WriteLine(const Text& text);
void WriteLine();
// The same for bytes composed elsewhere (rows whose fields are escaped).
void WriteText(const char* bytes, std::size_t count);
void WriteLine(const char* bytes, std::size_t count);

// Hands everything the output stream holds to standard output now; a
// failure is left pending, and nothing more is written after it.
void FlushOutput();

// Room to compose output in place, at the end of the output stream's own
// buffer, for a writer of many short pieces: at least `least` bytes (at
// most 64 KiB), what the buffer holds handed on first when less is free.
// CommitOutput(count) then makes the first count bytes composed there part
// of the output; until then they are not. The room is empty when nothing
// more may be written: a failure is pending, or the stream is not open for
// writing, which is then left pending as a write would leave it.
struct OutputRoom {
    char* at;
    std::size_t size;
};
OutputRoom ReserveOutput(std::size_t least);
void CommitOutput(std::size_t count);

// Opens an existing regular file for reading only.
void OpenTextFile(TextFile& file, const Text& path);

// The next line without its line end, at most 255 characters; CR LF and a
// lone LF end a line alike, a CR inside a line is dropped, and a Ctrl-Z ends
// the file for good.
Text ReadLine(TextFile& file);
// The same, with the number of bytes the line loses past those 255, its
// end aside: 0 for a line that fits.
Text ReadLine(TextFile& file, std::uint64_t& lost);

void CloseFile(TextFile& file);

// True when the first line, as ReadLine takes it from these first bytes of
// a file, holds a CR that no LF follows: lines that end in a lone CR all
// run into the first one.
bool FirstLineHasLoneCarriageReturn(const unsigned char* bytes, std::size_t count);

// A file of fixed-size records, read in large blocks: a page of a few
// hundred records costs one read. It reads the file as it was when it was
// opened; records the BBS appends while it reads may be shown or not, and
// none is ever handed out twice or in part. Its end is where reading record
// by record would end: a file that ends inside a record, or a read that
// fails, ends it after the last whole record before that point. A read of
// a block that fails is done again one record per read from the first
// record not yet handed out, so that a failure ends the file at the same
// record wherever it strikes. Too large for the stack: keep it static.
struct RecordFile {
    static constexpr std::size_t BlockBytes = 65536;

    Text name;
    System::FileHandle handle = System::NoHandle;
    bool open = false;
    // Set by a read that failed or came up short, and once the end has
    // been read into the block: nothing more is read from the file.
    bool exhausted = false;
    // After a block's read failed: one record per read from then on.
    bool recordByRecord = false;
    // A read's failure, raised once the records before it are handed out.
    std::int32_t failure = 0;
    std::size_t recordSize = 0;
    std::uint64_t position = 0;    // bytes handed out, a short record's included
    std::uint64_t readOffset = 0;  // the file's offset after the block
    std::uint64_t unread = 0;      // bytes up to the size the file had when opened
    std::int64_t modified = 0;     // its last modification then, in seconds since 1970
    std::uint64_t recordsLeft = 0; // records still to hand out
    std::size_t next = 0;          // the block's next record
    std::size_t end = 0;           // the end of the block's bytes
    unsigned char block[BlockBytes];
};

// Opens an existing regular file, read-only, at position 0.
void OpenRecordFile(RecordFile& file, const Text& path, std::size_t recordSize);

// Leaves the newest count whole records of the open file to be read, in
// file order, and nothing after them.
void ReadNewestRecords(RecordFile& file, std::uint64_t count);

// True once every record has been handed out, after a failure, and for a
// file that is not open, so that every record loop ends.
bool AtEndOfFile(RecordFile& file);

// Copies the next recordSize bytes into record. A record cut short leaves
// the bytes it got at the start of record and the rest as it was, and the
// error ShortRecordRead pending.
void ReadRecord(RecordFile& file, unsigned char* record);

void CloseFile(RecordFile& file);

// The full path of the running executable, cut to 255 characters.
Text ProgramPath();

// Hands the output stream's last bytes to standard output, clears the
// pending error, closes the stream and ends the process.
[[noreturn]] void ExitProgram(int code);
