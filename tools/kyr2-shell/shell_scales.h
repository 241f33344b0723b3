#pragma once
// kyr2-shell's scales command: the common automatic scales of a node's
// circles (and, for arbitrary-path nodes, of its error curves) and the
// settings stored after the rebuild with them, one tab-separated line each.

class CKYR2ViewOneTimeAdjustData;

namespace kyrshell {

// 1 done, 0 not done (the reason printed on stderr).
int PrintScales(CKYR2ViewOneTimeAdjustData& node);

}  // namespace kyrshell
