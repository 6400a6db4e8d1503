#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""An independent Modbus TCP server for Kestrace's tests, on Debian's pymodbus.

Holding registers (from 0): HR0-HR5 X, Y, Z on a circle as DINT, HR10-HR15 the same as REAL,
HR20-HR21 the DINT -123456, HR22-HR23 the REAL 3.25, HR24 the INT -1234; two-register values
in --word-order. The circle turns once every --turn seconds with --radius; the positions are
moved every millisecond. Input registers and coils are left at 0.
"""
import argparse
import asyncio
import math
import struct
import time

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.server import StartAsyncTcpServer


def words(value, fmt, low_first):
    high, low = struct.unpack(">HH", struct.pack(">" + fmt, value))
    return [low, high] if low_first else [high, low]


async def move(store, args, low_first):
    start = time.monotonic()
    while True:
        angle = 2 * math.pi * (time.monotonic() - start) / args.turn
        axes = (args.radius * math.cos(angle), args.radius * math.sin(angle), 0.0)
        values = []
        for a in axes:
            values += words(int(round(a)), "i", low_first)
        store.setValues(3, 0, values)
        values = []
        for a in axes:
            values += words(a, "f", low_first)
        store.setValues(3, 10, values)
        await asyncio.sleep(0.001)


async def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--word-order", choices=["high-first", "low-first"], default="high-first")
    parser.add_argument("--radius", type=float, default=5000.0)
    parser.add_argument("--turn", type=float, default=2.0)
    args = parser.parse_args()
    low_first = args.word_order == "low-first"
    block = ModbusSequentialDataBlock(0, [0] * 100)
    store = ModbusSlaveContext(hr=block, ir=ModbusSequentialDataBlock(0, [0] * 100),
                               co=ModbusSequentialDataBlock(0, [0] * 100),
                               di=ModbusSequentialDataBlock(0, [0] * 100), zero_mode=True)
    store.setValues(3, 20, words(-123456, "i", low_first) + words(3.25, "f", low_first) +
                    [struct.unpack(">H", struct.pack(">h", -1234))[0]])
    context = ModbusServerContext(slaves=store, single=True)
    asyncio.get_running_loop().create_task(move(store, args, low_first))
    await StartAsyncTcpServer(context=context, address=("127.0.0.1", args.port))


if __name__ == "__main__":
    asyncio.run(main())
