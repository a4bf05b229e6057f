"""CP932 as the desktop build knows it: the C library's iconv converter.

The game's texts are turned into CP932 by the compiler (through iconv) and
back into Unicode by the kit (through iconv). The web build has no iconv of
that kind, so its tables and its texts are made here from the same converter,
which keeps both builds byte for byte alike.
"""

import ctypes
import errno

_libc = ctypes.CDLL(None, use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t),
                        ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_size_t)]

_FAILED = ctypes.c_size_t(-1).value


class _Converter:
    def __init__(self, to, source):
        self._handle = _libc.iconv_open(to.encode(), source.encode())
        if self._handle is None or self._handle == ctypes.c_void_p(-1).value:
            raise OSError(f"iconv cannot convert {source} to {to}")

    def convert(self, data):
        """The converted bytes, or the errno name ("EILSEQ", "EINVAL") of the failure."""
        _libc.iconv(self._handle, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(len(data) * 4 + 16)
        in_pointer = ctypes.c_void_p(ctypes.addressof(source))
        in_left = ctypes.c_size_t(len(data))
        out_pointer = ctypes.c_void_p(ctypes.addressof(target))
        out_left = ctypes.c_size_t(len(target))
        result = _libc.iconv(self._handle, ctypes.byref(in_pointer), ctypes.byref(in_left),
                             ctypes.byref(out_pointer), ctypes.byref(out_left))
        if result == _FAILED:
            return errno.errorcode.get(ctypes.get_errno(), "EILSEQ")
        return target.raw[:len(target) - out_left.value]


_to_cp932 = None
_from_cp932 = None


def encode(text):
    """The CP932 bytes of a text; ValueError when a character has none."""
    global _to_cp932
    if _to_cp932 is None:
        _to_cp932 = _Converter("CP932", "UTF-8")
    result = _to_cp932.convert(text.encode("utf-8"))
    if isinstance(result, str):
        raise ValueError(f"{text!r} has no CP932 form")
    return result


def decode(data):
    """The Unicode text of CP932 bytes, or the errno name of the failure."""
    global _from_cp932
    if _from_cp932 is None:
        _from_cp932 = _Converter("UTF-32LE", "CP932")
    result = _from_cp932.convert(data)
    if isinstance(result, str):
        return result
    return result.decode("utf-32-le")
