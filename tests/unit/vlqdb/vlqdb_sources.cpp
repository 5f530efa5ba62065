// The test program is built from this folder alone, so it compiles the
// tool's command code here (everything but its main()).

#include "../../../publisher/vlqdb/vlqdb_commands.cpp"
#include "../../../publisher/vlqdb/vlqdb_files.cpp"
#include "../../../publisher/vlqdb/vlqdb_listing.cpp"
#include "../../../publisher/vlqdb/vlqdb_signing.cpp"
#include "../../../publisher/vlqdb/vlqdb_source_text.cpp"
