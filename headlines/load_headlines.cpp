// SPDX-License-Identifier: MIT
/* LoadHeadlines: refills the headlines list box from "items.txt", a file of
   fixed 77-byte records, inserting each record at the top so that the last
   record of the file ends up first. Returns 0 when the file was read to its
   end, 1 when it cannot be opened. */
#include <fcntl.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/tavrine.h"

#define RECORD_LENGTH 77
#define RECORDS_PER_READ 851

/* The records are read 851 at a time (64 KB), straight from the file into
   this block, rather than one by one through the stream's buffer, which
   costs more per record than the insertion does. Only one headline file is
   open at a time. */
static char achRecords[RECORDS_PER_READ * RECORD_LENGTH];

/* Whether the file is the null device, which reads as empty at once. */
static int IsNullDevice(const struct stat* pst)
{
  struct stat stNull;

  return S_ISCHR(pst->st_mode) && stat("/dev/null", &stNull) == 0 && S_ISCHR(stNull.st_mode)
      && pst->st_rdev == stNull.st_rdev;
}

/* Opens the headline file for reading in binary mode. Only a regular file
   (or a link to one) counts, and the null device, which ends at once: a
   directory, a FIFO or any other device might never reach an end, or would
   block the open, so they cannot be opened. The open itself never blocks.
   The stream is used by this thread alone, so it reads without taking its
   lock on every record. */
static FILE* OpenHeadlineFile(const char* pszName)
{
  struct stat st;
  int fd = open(pszName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  FILE* fp;

  if (fd < 0)
    return NULL;
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || IsNullDevice(&st))) {
    close(fd);
    return NULL;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fp = fdopen(fd, "rb");
  if (fp == NULL) {
    close(fd);
    return NULL;
  }
  /* Every read is a block of records, which goes to the file directly. */
  setvbuf(fp, NULL, _IONBF, 0);
  __fsetlocking(fp, FSETLOCKING_BYCALLER);
  return fp;
}

extern "C" SHORT LoadHeadlines(HWND hwndDlg)
{
  CHAR achRecord[RECORD_LENGTH + 1];
  FILE* fp;
  MRESULT mr;
  size_t cRecords;
  size_t i;

  WinSendDlgItemMsg(hwndDlg, IDL_HEADLINES, LM_DELETEALL, 0, 0);

  fp = OpenHeadlineFile("items.txt");
  if (fp == NULL)
    return 1;

  /* fread counts whole records only: the bytes of a last, short record are
     not one. The load goes on while every record of a whole block went in:
     a block that comes short ends it, at the end of the file or at a read
     error (the items read so far stay), and so does a list that refuses an
     insertion, being full, as it would refuse every later record. */
  do {
    cRecords = fread(achRecords, RECORD_LENGTH, RECORDS_PER_READ, fp);
    for (i = 0; i < cRecords; i++) {
      memcpy(achRecord, achRecords + i * RECORD_LENGTH, RECORD_LENGTH);
      achRecord[RECORD_LENGTH] = '\0';
      mr = WinSendDlgItemMsg(hwndDlg, IDL_HEADLINES, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(achRecord));
      if ((SHORT)SHORT1FROMMR(mr) < 0)
        break;
    }
  } while (i == RECORDS_PER_READ);

  fclose(fp);
  return 0;
}
