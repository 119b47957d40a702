#!/usr/bin/env python3
"""Each thread's share of a profiled program's wall time, from `perf script`
of a `perf record -F HZ --call-graph dwarf` run on standard input: the
thread's samples over HZ (its processor seconds) over the wall time, and
what it spends them on. The threads whose stacks hold the video writer's
worker (the conversion-and-encode thread) and the colour conversion are
named.
  perf script | thread_shares.py HZ WALL_SECONDS"""
import collections
import sys

ROLES = [("TFrameQueue::Worker", "conversion-and-encode worker"),
         ("libswscale", "libswscale"), ("libx264", "libx264"), ("libvpx", "libvpx"),
         ("ReadFittedPicture", "picture reading"), ("raster::", "drawing")]


def main():
    hz, wall = float(sys.argv[1]), float(sys.argv[2])
    samples, roles, tops = collections.Counter(), {}, {}
    thread, stack = None, []

    def flush():
        if thread is None:
            return
        samples[thread] += 1
        text = " ".join(stack)
        roles.setdefault(thread, collections.Counter()).update(
            name for key, name in ROLES if key in text)
        if stack:
            tops.setdefault(thread, collections.Counter())[stack[0].split("+")[0][:48]] += 1

    for line in sys.stdin:
        if not line.strip():
            flush()
            thread, stack = None, []
        elif not line[0].isspace():
            thread, stack = line.split()[1], []
        else:
            parts = line.strip().split(None, 1)
            if len(parts) > 1:
                stack.append(parts[1])
    flush()
    total = sum(samples.values())
    print(f"  {total / hz:.2f} processor seconds in {wall:.2f} s of wall time; the busiest threads:")
    print(f"  {'thread':>8} {'cpu s':>7} {'of wall':>8}  role (samples)          most samples in")
    for tid, n in samples.most_common(10):
        role = ", ".join(f"{k} {v}" for k, v in roles[tid].most_common(2))
        top = ", ".join(k for k, _ in tops.get(tid, collections.Counter()).most_common(2))
        print(f"  {tid:>8} {n / hz:7.2f} {100 * n / hz / wall:7.1f}%  {role:24s} {top}")
    for _, name in ROLES:
        # A thread counts for the role its stacks name most often.
        threads = [t for t in samples if roles[t] and roles[t].most_common(1)[0][0] == name]
        if name == ROLES[0][1]:
            threads = [t for t in samples if roles[t][name]]
        if threads:
            cpu = sum(samples[t] for t in threads) / hz
            busiest = max(samples[t] for t in threads) / hz
            print(f"  {name}: {len(threads)} thread(s), {cpu:.2f} cpu s, the busiest "
                  f"{100 * busiest / wall:.1f}% of the wall time")

main()
