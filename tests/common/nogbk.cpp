// Loaded before Qt (LD_PRELOAD) in the tests of a Qt without GBK: ICU opens no converter,
// as in a Qt built without ICU, so Qt knows no codec but its own Unicode ones.
extern "C" void *SICI_UCNV_OPEN(const char *, int *status) {
    *status = 4; // U_FILE_ACCESS_ERROR: the converter's data is missing
    return nullptr;
}
