#pragma once

#include <cerrno>

#include "graph/Result.h"

namespace brisk {

// The result code of a failed system call, in the platform's form for
// system errors (0x8007xxxx) where one fits.
inline HRESULT HResultFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return MakeResult(0x80070002);  // file not found
    case ENOTDIR:
      return MakeResult(0x80070003);  // path not found
    case EACCES:
    case EPERM:
    case EROFS:
      return MakeResult(0x80070005);  // access denied
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return MakeResult(0x80070070);  // disk full
    case ENOMEM:
      return E_OUTOFMEMORY;
    case EINVAL:
      return E_INVALIDARG;
    default:
      return E_FAIL;
  }
}

}  // namespace brisk
