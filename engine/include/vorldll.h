/* The recovery engine's C interface: the only names libvorldll exports. */
#ifndef VORLDLL_H
#define VORLDLL_H

#include <stdint.h>

#if defined(_WIN32)
#define VORLDLL_API __declspec(dllexport)
#else
#define VORLDLL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Both callbacks run synchronously on the thread that called FileRecover.
   The status text is one line of at most 1023 characters, valid during the
   call only. The progress text is empty or null; percent rises from 0 to 100. */
typedef void (*StatusCallback)(const char* text, void* context);
typedef void (*ProgressCallback)(const char* text, int32_t percent, void* context);

/* One of the four result lists. The texts stay valid until the next
   FileRecover starts or the library is unloaded. */
typedef struct VorlTextList {
  int32_t count;
  const char* const* texts;
} VorlTextList;

/* Result codes of FileRecover. */
enum {
  VORL_OK = 0,
  VORL_CANNOT_OPEN_DATABASE = -3,
  VORL_CANNOT_OPEN_FILE = -4,
  /* The engine itself failed after the file opened; the log tells where. */
  VORL_INTERNAL_FAILURE = -5,
  /* The file is of an on-disk structure version the engine does not read;
     the results name it. Nothing is written. */
  VORL_UNSUPPORTED_VERSION = -6,
  /* Written, but something was lost or guessed (rows, blobs, objects, names,
     types, layouts, the version), or the input changed during the run: the
     results say which. */
  VORL_PARTIAL_RECOVERY = -7,
  /* The run's own recovered folder, or a file or folder in it, could not be
     made or written; the results' row "Write failure" names the path and
     the system's error. The run stops at the first such failure. */
  VORL_CANNOT_WRITE_OUTPUT = -8,
  VORL_CANCELLED = -1000
};

/* The file a run writes into its recovered folder last, when it ended
   without a failure or a cancel: its first line is "State: <end state>".
   A folder without it (cancelled, failed, killed, a full disk) is
   incomplete; the rebuild refuses it unless told otherwise. */
#define VORL_COMPLETION_MARKER "recovery.complete"

/* password is ignored: the scripts carry no password (the rebuild gives it
   to isql through ISC_PASSWORD). It stays for the callers that pass one. */
VORLDLL_API int32_t FileRecover(const char* inputPath, const char* outputFolder,
                                const char* password, StatusCallback status,
                                ProgressCallback progress, void* context,
                                const char* logFilePath);

VORLDLL_API int32_t RecoveryResults(const VorlTextList** names, const VorlTextList** values,
                                    const VorlTextList** ratings,
                                    const VorlTextList** descriptions);

/* The recovered folder the last FileRecover made (a new one every run:
   "Recovered <file> <date time>", or that name with " 2", " 3" and so on
   when it was taken), and the log file it wrote, which is another than the
   one asked for when that could not be written. Empty when no folder was
   made, or when the call named no log file or no log could be opened. Valid
   until the next FileRecover starts or the library is unloaded. */
VORLDLL_API const char* LastRecoveredFolder(void);
VORLDLL_API const char* LastLogFile(void);

/* Searches the image (a disk, partition or any file, only read) for the
   pages of Firebird databases (before Firebird 3, whose pages carry no
   number, a file in one extent from its header page on), and makes a new folder "Carved
   <image>" in outputFolder: carve.txt, the account of the pages found and of
   every choice among copies of a page, and for each copy of a database found
   (the newest first) a folder "copy N" with the file assembled from its pages
   (carved.fdb), its carve.txt (where each page came from, the missing ones,
   the stale ones) and the recovered folder of a normal run on that file,
   with its log. A page missing from a copy is taken from an older copy only
   with fillStale set, and then marked stale. Returns the worst result of the
   copies' runs; VORL_CANNOT_OPEN_DATABASE when the image holds none. */
VORLDLL_API int32_t CarveRecover(const char* imagePath, const char* outputFolder, int32_t fillStale,
                                 StatusCallback status, ProgressCallback progress, void* context);

/* The folder the last CarveRecover made; empty when none. */
VORLDLL_API const char* LastCarveFolder(void);

/* The byte must stay valid for every later run; a non-zero value cancels. */
VORLDLL_API void SetBreakFlag(volatile const unsigned char* flag);

VORLDLL_API int32_t GetDllVersion(void);
VORLDLL_API int32_t isEnvReady(void);

#ifdef __cplusplus
}
#endif

#endif
