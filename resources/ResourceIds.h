#pragma once
// Resource ids shared by the resource script and the window code.
#define IDI_VANTORIX 1  // icon group; its one image is icon 30001
#define IDI_VANTORIX_IMAGE 30001
#define IDB_BACKGROUND 101
