#pragma once
// The program's version, for the version resource and the code alike.
#define VANTORIX_VERSION_COMMAS 1, 0, 0, 2
#define VANTORIX_VERSION_TEXT "1.00.0002"
#define VANTORIX_PRODUCT_NAME "Vantorix"
#define VANTORIX_FILE_NAME "Vantorix.exe"
