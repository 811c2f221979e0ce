#include "filter/filter_check.h"

#include <cstring>

#include "crc/archive.h"
#include "crc/file_crc.h"
#include "platform/dos_files.h"
#include "platform/mapped_file.h"
#include "settings/settings.h"
#include "text/ascii.h"

namespace {

// Letters compared without regard to case, stopping at the first difference:
// most of the Archive's records differ from the name early.
bool same_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0'; ++a, ++b)
    if (ascii_lower(*a) != ascii_lower(*b)) return false;
  return *b == '\0';
}

// The record Write makes first when the command interpreter is there: its
// path exactly, behind the Source Path's drive when it has one.
bool is_interpreter_record(const char* path) {
  if (path[0] != '\0' && path[1] == ':') path += 2;
  return std::strcmp(path, kInterpreterPath) == 0;
}

struct Lookup {
  const char* name;
  CheckedProgram* checked;
};

// The record that names the file: by its text, and (when the file is open) by
// being that very file, so that a twin differing only in case, or a file put
// at the name since it was opened, never borrows another file's CRC.
bool names_the_program(const ArchiveRecord& record, int number, void* context) {
  Lookup& lookup = *static_cast<Lookup*>(context);
  CheckedProgram* checked = lookup.checked;
  // The interpreter's record is compared with the name as passed in. Any
  // other record gives the form of the name: the first when it is not the
  // interpreter's (on Linux there is rarely one), and the second for the rest.
  if (number == 2 || (number == 1 && !is_interpreter_record(record.path))) {
    normalise_program_name(record.path, lookup.name, checked->comparison);
    checked->normalised = true;
  }
  const char* wanted = checked->normalised ? checked->comparison : lookup.name;
  if (!same_ignoring_case(record.path, wanted)) return false;
  return checked->file.handle < 0 || dos::names_open_file(record.path, checked->file);
}

// The records worth handing to names_the_program: the first two whole,
// since they may give the comparison form; then those of the wanted text.
const char* wanted_path(int number, void* context) {
  const Lookup& lookup = *static_cast<const Lookup*>(context);
  if (number <= 2) return nullptr;
  return lookup.checked->normalised ? lookup.checked->comparison : lookup.name;
}

// Up to this length the sealed copy is read where it lies; a longer one (a
// large sparse file, say, whose holes would each take a page table entry)
// is read block by block.
constexpr long long kMappedCrcMax = 256ll << 20;

bool file_crc_of(const dos::ProgramFile& file, uint16_t* crc) {
  *crc = kCrcFailure;
  if (file.handle < 0) return false;
  // The copy is sealed against shrinking: its mapped bytes never fault.
  const long long length = dos::length(file.handle);
  if (length >= 0 && length <= kMappedCrcMax) {
    const platform::MappedFile bytes(file.handle, static_cast<size_t>(length));
    if (bytes.mapped()) return sampled_crc_of(bytes.data(), length, settings.crc_speed, crc);
  }
  if (dos::seek(file.handle, 0, SEEK_SET) != 0) return false;
  return sampled_crc(file.handle, settings.crc_speed, crc);
}

bool close_archive(std::FILE* archive, FilterForm& form) {
  if (std::fclose(archive) == 0) return true;
  form.archive_close_error();
  return false;
}

bool refuse(CheckedProgram* checked, std::FILE* archive, FilterForm& form) {
  if (archive != nullptr) close_archive(archive, form);
  dos::close_program_file(&checked->file);
  return false;
}

}  // namespace

bool filter_check(const char* name, FilterForm& form, CheckedProgram* checked) {
  dos::close_program_file(&checked->file);
  *checked = CheckedProgram{};
  if (name == nullptr || *name == '\0') return false;
  // The command interpreter's name is the program's own, taken exactly as
  // Write takes it; any other name was typed.
  const bool interpreter = std::strcmp(name, kInterpreterPath) == 0;
  const dos::NameForm name_form = interpreter ? dos::NameForm::kExact : dos::NameForm::kTyped;
  // The CRC is taken as the copy is made, of the very bytes written into
  // it, at the speed known now; the Archive's own speed byte, read below,
  // may say another, and then the copy is read for it.
  const int copied_at_speed = settings.crc_speed;
  SampledCrcStream crc_of_copy(copied_at_speed);
  dos::CopyWatch watch{[&](const uint8_t* data, size_t size) { crc_of_copy.add(data, size); }};
  const dos::ProgramOpen opened = dos::open_program_file(name, &checked->file, name_form, &watch);
  if (opened == dos::ProgramOpen::kMissing) {
    form.not_on_disk(name);
    return interpreter;  // a missing command interpreter is no obstacle
  }
  if (opened == dos::ProgramOpen::kNoSealedCopy) {
    form.no_sealed_copy(name);
    return refuse(checked, nullptr, form);
  }
  std::FILE* archive = form.open_archive();
  if (archive == nullptr) return refuse(checked, nullptr, form);
  ArchiveRecord record;
  Lookup lookup{name, checked};
  if (!archive_scan(archive, names_the_program, &lookup, &record, wanted_path)) {
    form.not_in_archive(name);
    return refuse(checked, archive, form);
  }
  uint16_t crc;
  const bool taken_while_copied = watch.whole && settings.crc_speed == copied_at_speed;
  if (taken_while_copied ? !crc_of_copy.value(&crc) : !file_crc_of(checked->file, &crc)) {
    form.reading_error();
    return refuse(checked, archive, form);
  }
  if (crc == parse_crc_text(record.crc_text)) {
    if (close_archive(archive, form)) return true;
    return refuse(checked, nullptr, form);
  }
  // Never run by this request, even after its CRC has been updated.
  form.alert(record.path, crc, archive, checked->file);
  return refuse(checked, archive, form);
}
