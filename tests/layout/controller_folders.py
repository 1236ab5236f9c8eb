#!/usr/bin/env python3
"""Prints the include graph between the folders of app/Controllers and its cycles.

Two views: every folder on its own (each subfolder of Controllers/Sheets a node, as LayersTest's
NoCycleBetweenFoldersOfALayer sees them); and the feature sheets (everything under Controllers/Sheets)
taken as one folder, the sheet framework (Controllers/SheetFramework) apart as every other folder, as
LayersTest's FeatureSheetsReachNoFolderThatOpensThem sees them.
For each view it prints the edges (folder -> folder: how many includes) and the strongly connected
components of more than one folder, each with the includes that tie it together.

Usage: controller_folders.py [APP_DIR]   (default: the app folder of this checkout)
"""
import os
import re
import sys

app = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app")
include_line = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def read_includes():
    """(file, included header) of every include between two files of app/Controllers, tests left out."""
    sources = {}
    for folder, _, names in os.walk(app):
        relative = os.path.relpath(folder, app)
        if relative.split(os.sep)[0] == "tests":
            continue
        for name in names:
            if name.endswith((".h", ".cpp")):
                sources[os.path.normpath(os.path.join(relative, name)).replace(os.sep, "/")] = os.path.join(folder, name)
    pairs = []
    for path in sorted(sources):
        if not path.startswith("Controllers/"):
            continue
        with open(sources[path], errors="replace") as text:
            for line in text:
                match = include_line.match(line)
                if match and match.group(1) in sources and match.group(1).startswith("Controllers/"):
                    pairs.append((path, match.group(1)))
    return pairs


EVERY_FOLDER, FEATURE_SHEETS_AS_ONE = (
    "every folder on its own",
    "the feature sheets as one folder",
)


def folder_of(path, view):
    folder = os.path.dirname(path)
    if view == EVERY_FOLDER or not (folder + "/").startswith("Controllers/Sheets/"):
        return folder
    return "Controllers/Sheets"


def components(edges):
    """Tarjan's strongly connected components of more than one node, each sorted."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def connect(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, {})):
            if target not in index:
                connect(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            connect(node)
    return groups


def report(pairs, view):
    edges = {}
    for path, header in pairs:
        source, target = folder_of(path, view), folder_of(header, view)
        if source != target:
            edges.setdefault(source, {}).setdefault(target, []).append(f"{path} -> {header}")
    title = view
    print(f"== Include graph between Controllers folders, {title} (folder -> folder: includes)")
    for source in sorted(edges):
        for target in sorted(edges[source]):
            print(f"  {source} -> {target}: {len(edges[source][target])}")
    groups = components(edges)
    print(f"== Cycles, {title}: {len(groups)}")
    for group in groups:
        members = set(group)
        print(f"  {len(group)} folders: {' '.join(group)}")
        for source in group:
            for target in sorted(edges.get(source, {})):
                if target in members:
                    for edge in edges[source][target]:
                        print(f"    {edge}")
    return len(groups)


pairs = read_includes()
for view in (EVERY_FOLDER, FEATURE_SHEETS_AS_ONE):
    report(pairs, view)
