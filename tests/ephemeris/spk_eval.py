"""A small SPK reader for the tests, written apart from the converter and the C++ reader.

Reads little- or big-endian DAF/SPK files and evaluates type 2 (and type 3) Chebyshev segments,
many epochs at a time with numpy.
"""

import struct

import numpy as np


class Segment:
    def __init__(self, kernel, start, end, target, center, frame, kind, first, last, name):
        self.kernel = kernel
        self.start, self.end = start, end
        self.target, self.center, self.frame, self.kind = target, center, frame, kind
        self.first, self.last = first, last
        self.name = name
        self.init, self.intlen, rsize, n = kernel.words(last - 3, 4)
        self.rsize, self.n = int(rsize), int(n)
        self.records = kernel.words(first, self.rsize * self.n).reshape(self.n, self.rsize)

    def summary(self):
        return (self.target, self.center, self.frame, self.kind, self.start, self.end,
                self.init, self.intlen, self.rsize, self.n)

    def state(self, t):
        """Position (km) and velocity (km/s) at TDB seconds past J2000, arrays of shape (len(t), 3)."""
        if self.kind not in (2, 3):
            raise ValueError(f"type {self.kind} not supported")
        t = np.atleast_1d(np.asarray(t, dtype=np.float64))
        i = np.clip(np.floor((t - self.init) / self.intlen).astype(np.int64), 0, self.n - 1)
        rec = self.records[i]
        mid, radius = rec[:, 0], rec[:, 1]
        components = 3 if self.kind == 2 else 6
        ncoef = (self.rsize - 2) // components
        coef = rec[:, 2:2 + 3 * ncoef].reshape(len(t), 3, ncoef)
        tau = (t - mid) / radius
        # T_k and their derivatives by the usual recurrences.
        T = np.zeros((len(t), ncoef))
        dT = np.zeros((len(t), ncoef))
        T[:, 0] = 1.0
        if ncoef > 1:
            T[:, 1] = tau
            dT[:, 1] = 1.0
        for k in range(2, ncoef):
            T[:, k] = 2 * tau * T[:, k - 1] - T[:, k - 2]
            dT[:, k] = 2 * T[:, k - 1] + 2 * tau * dT[:, k - 1] - dT[:, k - 2]
        pos = np.einsum("nck,nk->nc", coef, T)
        vel = np.einsum("nck,nk->nc", coef, dT) / radius[:, None]
        return pos, vel


class Kernel:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        head = self.data[:1024]
        if len(head) < 1024 or not (head[:4] == b"DAF/" or head[:8] == b"NAIF/DAF"):
            raise ValueError(f"{path} is not a DAF file")
        fmt = head[88:96]
        self.order = ">" if fmt == b"BIG-IEEE" else "<"
        if fmt not in (b"LTL-IEEE", b"BIG-IEEE"):
            self.order = "<" if struct.unpack("<i", head[8:12])[0] == 2 else ">"
        self.nd, self.ni = struct.unpack(self.order + "ii", head[8:16])
        self.internal_name = head[16:76].decode("ascii", "replace").rstrip()
        fward, _bward, self.free = struct.unpack(self.order + "iii", head[76:88])
        self.fward = fward
        self.segments = []
        ss = self.nd + (self.ni + 1) // 2
        record = fward
        while record:
            base = (record - 1) * 1024
            nxt, _prv, nsum = struct.unpack(self.order + "3d", self.data[base:base + 24])
            names = self.data[base + 1024:base + 2048]
            for i in range(int(nsum)):
                off = base + 24 + i * ss * 8
                start, end = struct.unpack(self.order + "2d", self.data[off:off + 16])
                ints = struct.unpack(self.order + "6i", self.data[off + 16:off + 40])
                name = names[i * ss * 8:(i + 1) * ss * 8].decode("ascii", "replace").rstrip()
                self.segments.append(Segment(self, start, end, *ints, name))
            record = int(nxt)

    def words(self, address, count):
        """`count` doubles from 1-based word address `address`."""
        offset = (address - 1) * 8
        return np.frombuffer(self.data, dtype=self.order + "f8", count=count, offset=offset)

    def segment(self, target, center):
        """The segment for a pair; the last summarised one wins, as SPK readers do."""
        found = [s for s in self.segments if (s.target, s.center) == (target, center)]
        if not found:
            raise KeyError(f"no segment {target} wrt {center}")
        return found[-1]

    def comments(self):
        text = b"".join(self.data[(r - 1) * 1024:(r - 1) * 1024 + 1000] for r in range(2, self.fward))
        return text.split(b"\x04")[0].replace(b"\x00", b"\n").decode("ascii", "replace")
