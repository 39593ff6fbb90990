/*
 * Lets a test make SQLite fail without a broken machine. The constructor copies the default VFS,
 * points open and delete at its own functions and registers the copy as the default. Each file
 * opened through it is a small shim with the real file's memory directly behind it, and the
 * functions in kMethods either return the chosen fault's error code or pass the call on to the
 * real file. A connection that is meant to fail must therefore be opened after the object is
 * built.
 */
#pragma once
// A SQLite VFS over the default one that fails the way a machine does, installed as the
// default VFS while the object lives: a full disk (writes fail, the -shm index cannot
// grow), failing reads, a read-only directory (no file can be created or deleted, the
// -shm cannot be opened). Close every connection before it goes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace hh::test {

class FaultyDisk {
public:
    enum class Fault { Full, FailingReads, ReadOnlyDirectory };

    // The real VFS is looked up before the registration below, since afterwards the same lookup
    // would return this object's copy.
    explicit FaultyDisk(Fault fault) : fault_(fault), real_(sqlite3_vfs_find(nullptr)) {
        vfs_ = *real_;
        vfs_.pNext = nullptr;
        vfs_.zName = "faulty-disk";
        vfs_.pAppData = this;
        // SQLite allocates this many bytes for each file, so the shim and the real VFS's own file
        // must both fit.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &FaultyDisk::open;
        vfs_.xDelete = &FaultyDisk::remove;
        EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
    }
    ~FaultyDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering a VFS that is already known just makes it the default again.
        sqlite3_vfs_register(real_, 1);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

private:
    struct File {
        // Must stay the first member: SQLite holds a sqlite3_file pointer, and file() casts it
        // back to File.
        sqlite3_file base;
        FaultyDisk* disk;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return file(f)->real(); }
    static Fault fault(sqlite3_file* f) { return file(f)->disk->fault_; }
    static FaultyDisk* disk(sqlite3_vfs* v) { return static_cast<FaultyDisk*>(v->pAppData); }

    static int open(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        FaultyDisk* d = disk(v);
        // SQLite closes a file whose pMethods is set even when opening failed, so it stays null
        // until the real open has succeeded.
        f->pMethods = nullptr;
        std::error_code ec;
        if (d->fault_ == Fault::ReadOnlyDirectory && name && (flags & SQLITE_OPEN_CREATE) &&
            !std::filesystem::exists(name, ec))
            return SQLITE_CANTOPEN;
        File* shim = file(f);
        shim->disk = d;
        // The real VFS is passed its own pointer, because the copy's pAppData leads to this
        // object.
        const int rc = d->real_->xOpen(d->real_, name, shim->real(), flags, outFlags);
        if (rc != SQLITE_OK) {
            // SQLite sees the shim's null pMethods and will not call close, so a real file left
            // half open has to be closed here.
            if (shim->real()->pMethods) shim->real()->pMethods->xClose(shim->real());
            return rc;
        }
        f->pMethods = &kMethods;
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs* v, const char* name, int syncDir) {
        FaultyDisk* d = disk(v);
        if (d->fault_ == Fault::ReadOnlyDirectory) return SQLITE_IOERR_DELETE;
        return d->real_->xDelete(d->real_, name, syncDir);
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        if (fault(f) == Fault::FailingReads) return SQLITE_IOERR_READ;
        return real(f)->pMethods->xRead(real(f), p, n, at);
    }
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (fault(f) == Fault::Full) return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), p, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
    static int fileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        // Under Full even a request that would not grow the index fails. FailingReads passes
        // through, since the index is mapped memory and not read with xRead.
        switch (fault(f)) {
            case Fault::Full: return SQLITE_IOERR_SHMSIZE;
            case Fault::ReadOnlyDirectory: return SQLITE_CANTOPEN;
            case Fault::FailingReads: break;
        }
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
    // A null page with SQLITE_OK makes SQLite fall back to xRead, where the read fault applies.
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        *p = nullptr;  // no memory-mapped reads past the faults
        (void)f, (void)at, (void)n;
        return SQLITE_OK;
    }
    static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // Version 3 of the table covers the shm functions, which WAL mode needs, and the fetch pair.
    // The order is fixed by SQLite's struct.
    static constexpr sqlite3_io_methods kMethods = {
        3,        &close,   &read,       &write,       &truncate,        &sync,   &fileSize,   &lock,
        &unlock,  &checkReserved, &fileControl, &sectorSize, &characteristics, &shmMap, &shmLock, &shmBarrier,
        &shmUnmap, &fetch,  &unfetch,
    };

    Fault fault_;
    sqlite3_vfs* real_;
    // SQLite keeps this struct's address while it is registered, so the object must not move.
    sqlite3_vfs vfs_{};
};

}  // namespace hh::test
