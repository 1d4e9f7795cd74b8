/* The floor a directory format is measured against: the time of writing its files when they
 * are already in memory, with no help file read and nothing rendered.
 *
 *   write_from_memory THREADS SOURCE DEST
 *
 * Reads the tree SOURCE (directories and regular files only) into memory, then creates DEST
 * and writes the same tree there: the same names, the same bytes, the same directories. THREADS
 * is 1 or 2; with 2, the files are dealt out in turn to two threads, each file created, written
 * and closed wholly by one of them, as the converter's two writing threads do. Prints the
 * seconds the writing took and nothing else.
 *
 * The program times its own writing rather than being timed from outside. Only the writing is
 * the floor: loading the tree, and freeing it and exiting afterwards, cost what the converter
 * never pays in that form (it never holds its whole output). Reading the monotonic clock around
 * the writing leaves both out exactly, where a shell timing a process that waits for a signal
 * or a pipe after loading would add a background process, its wake-up and its clean-up after a
 * failure to every run, and still count the exit. What is left out that the converter's wall
 * time holds, the start of a process, is about a millisecond.
 *
 * Every directory is made first, in the order of the tree (a file's directory must be there
 * before it), and then the files in the order of the tree, names sorted bytewise. Each file is
 * one open (O_EXCL: DEST is fresh), one write of its bytes where the system takes them whole,
 * and one close. */
#define _POSIX_C_SOURCE 200809L

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct entry {
  char* path; /* under DEST */
  char* bytes;
  size_t size;
};

struct list {
  struct entry* items;
  size_t count;
  size_t capacity;
};

static struct list directories; /* DEST first, each before what it holds */
static struct list files;

static void fail(const char* what, const char* path) {
  fprintf(stderr, "write_from_memory: %s %s: %s\n", what, path, strerror(errno));
  exit(1);
}

static void* allocate(size_t size) {
  void* memory = malloc(size ? size : 1);
  if (memory == NULL) {
    fprintf(stderr, "write_from_memory: out of memory\n");
    exit(1);
  }
  return memory;
}

static char* joined(const char* directory, const char* name) {
  const size_t first = strlen(directory);
  const size_t second = strlen(name);
  char* path = allocate(first + 1 + second + 1);
  memcpy(path, directory, first);
  path[first] = '/';
  memcpy(path + first + 1, name, second + 1);
  return path;
}

static void add(struct list* list, struct entry entry) {
  if (list->count == list->capacity) {
    list->capacity = list->capacity ? 2 * list->capacity : 256;
    struct entry* grown = realloc(list->items, list->capacity * sizeof *grown);
    if (grown == NULL) {
      fprintf(stderr, "write_from_memory: out of memory\n");
      exit(1);
    }
    list->items = grown;
  }
  list->items[list->count++] = entry;
}

static int by_name(const void* left, const void* right) {
  return strcmp(*(char* const*)left, *(char* const*)right);
}

static void read_file(const char* source, char* destination) {
  const int fd = open(source, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open", source);
  struct stat status;
  if (fstat(fd, &status) != 0) fail("cannot inspect", source);
  struct entry entry = {destination, NULL, (size_t)status.st_size};
  entry.bytes = allocate(entry.size);
  size_t done = 0;
  while (done < entry.size) {
    const ssize_t got = read(fd, entry.bytes + done, entry.size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("cannot read", source);
    if (got == 0) {
      errno = EIO;
      fail("shrank while read:", source);
    }
    done += (size_t)got;
  }
  close(fd);
  add(&files, entry);
}

/* Loads the directory SOURCE, to be written as DESTINATION: its files, then its directories. */
static void read_tree(const char* source, char* destination) {
  struct entry directory = {destination, NULL, 0};
  add(&directories, directory);
  DIR* stream = opendir(source);
  if (stream == NULL) fail("cannot open", source);
  char** names = NULL;
  size_t count = 0;
  size_t capacity = 0;
  for (;;) {
    errno = 0;
    const struct dirent* found = readdir(stream);
    if (found == NULL) {
      if (errno != 0) fail("cannot read", source);
      break;
    }
    if (strcmp(found->d_name, ".") == 0 || strcmp(found->d_name, "..") == 0) continue;
    if (count == capacity) {
      capacity = capacity ? 2 * capacity : 256;
      char** grown = realloc(names, capacity * sizeof *grown);
      if (grown == NULL) {
        fprintf(stderr, "write_from_memory: out of memory\n");
        exit(1);
      }
      names = grown;
    }
    names[count] = allocate(strlen(found->d_name) + 1);
    strcpy(names[count++], found->d_name);
  }
  closedir(stream);
  qsort(names, count, sizeof *names, by_name);
  char** subdirectories = allocate(count * sizeof *subdirectories);
  size_t below = 0;
  for (size_t i = 0; i < count; ++i) {
    char* path = joined(source, names[i]);
    struct stat status;
    if (lstat(path, &status) != 0) fail("cannot inspect", path);
    if (S_ISDIR(status.st_mode)) {
      subdirectories[below++] = names[i];
      free(path);
      continue;
    }
    if (!S_ISREG(status.st_mode)) {
      errno = EINVAL;
      fail("neither a file nor a directory:", path);
    }
    read_file(path, joined(destination, names[i]));
    free(path);
    free(names[i]);
  }
  for (size_t i = 0; i < below; ++i) {
    char* path = joined(source, subdirectories[i]);
    read_tree(path, joined(destination, subdirectories[i]));
    free(path);
    free(subdirectories[i]);
  }
  free(subdirectories);
  free(names);
}

/* A writing thread's share: the files first, first + step, first + 2 step...; it stops at its
 * first failure, whose errno and path it keeps. */
struct lane {
  size_t first;
  size_t step;
  int error;
  const char* failed;
};

static int write_file(const struct entry* file) {
  int fd;
  do {
    fd = open(file->path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  size_t done = 0;
  while (done < file->size) {
    const ssize_t put = write(fd, file->bytes + done, file->size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int error = errno;
      close(fd);
      return error;
    }
    done += (size_t)put;
  }
  return close(fd) == 0 ? 0 : errno;
}

static void* write_lane(void* argument) {
  struct lane* lane = argument;
  for (size_t i = lane->first; i < files.count; i += lane->step) {
    lane->error = write_file(&files.items[i]);
    if (lane->error != 0) {
      lane->failed = files.items[i].path;
      break;
    }
  }
  return NULL;
}

static double seconds_since(const struct timespec* start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)(now.tv_sec - start->tv_sec) + (double)(now.tv_nsec - start->tv_nsec) / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 4 || (strcmp(argv[1], "1") != 0 && strcmp(argv[1], "2") != 0)) {
    fprintf(stderr, "usage: write_from_memory 1|2 SOURCE DEST\n");
    return 2;
  }
  const size_t threads = argv[1][0] == '1' ? 1 : 2;
  char* destination = allocate(strlen(argv[3]) + 1);
  strcpy(destination, argv[3]);
  read_tree(argv[2], destination);

  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (size_t i = 0; i < directories.count; ++i) {
    if (mkdir(directories.items[i].path, 0777) != 0)
      fail("cannot create", directories.items[i].path);
  }
  struct lane lanes[2] = {{0, threads, 0, NULL}, {1, threads, 0, NULL}};
  pthread_t second;
  if (threads == 2) {
    const int error = pthread_create(&second, NULL, write_lane, &lanes[1]);
    if (error != 0) {
      errno = error;
      fail("cannot start a thread for", destination);
    }
  }
  write_lane(&lanes[0]);
  if (threads == 2) pthread_join(second, NULL);
  const double elapsed = seconds_since(&start);

  for (size_t i = 0; i < threads; ++i) {
    if (lanes[i].error != 0) {
      errno = lanes[i].error;
      fail("cannot write", lanes[i].failed);
    }
  }
  printf("%.6f\n", elapsed);
  return 0;
}
