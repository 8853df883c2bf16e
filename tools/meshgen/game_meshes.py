#!/usr/bin/env python3
"""Writes the game's hand-made meshes as ASE text: the boulder
(data/box/boulder_normals.ase), the credits coin
(data/pickups/credits_pickup.ase) and the two aircraft, the biplane
(data/plane3/plane_normals.ase) and the pursuit plane (data/plane4/craft.ase). The shapes come from formulas alone, so
running the script again gives the same files. Run from the repository root:
    python3 tools/meshgen/game_meshes.py
"""
import math


def normalized(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v) if n > 0 else v


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def vertex_normals(vertices, faces):
    """Each vertex's normal: the normalized sum of its faces' area-weighted normals."""
    sums = [(0.0, 0.0, 0.0)] * len(vertices)
    for a, b, c in faces:
        n = cross(sub(vertices[b], vertices[a]), sub(vertices[c], vertices[a]))
        for i in (a, b, c):
            sums[i] = tuple(s + x for s, x in zip(sums[i], n))
    return [normalized(s) for s in sums]


def write_ase(path, name, shader, vertices, faces, tvertices, tfaces, normals):
    f4 = lambda x: "%.4f" % x
    lines = ['*3DSMAX_ASCIIEXPORT\t200', '*COMMENT "%s, written by tools/meshgen/game_meshes.py"' % name,
             '*MATERIAL_LIST {', '\t*MATERIAL_COUNT 1', '\t*MATERIAL 0 {',
             '\t\t*MATERIAL_NAME "%s"' % shader, '\t\t*MATERIAL_CLASS "Standard"', '\t}', '}',
             '*GEOMOBJECT {', '\t*NODE_NAME "%s"' % name, '\t*MESH {', '\t\t*TIMEVALUE 0',
             '\t\t*MESH_NUMVERTEX %d' % len(vertices), '\t\t*MESH_NUMFACES %d' % len(faces),
             '\t\t*MESH_VERTEX_LIST {']
    for i, v in enumerate(vertices):
        lines.append('\t\t\t*MESH_VERTEX %4d\t%s' % (i, '\t'.join(f4(c) for c in v)))
    lines += ['\t\t}', '\t\t*MESH_FACE_LIST {']
    for i, (a, b, c) in enumerate(faces):
        lines.append('\t\t\t*MESH_FACE %4d:    A: %4d B: %4d C: %4d AB:    1 BC:    1 CA:    1\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0'
                     % (i, a, b, c))
    lines += ['\t\t}', '\t\t*MESH_NUMTVERTEX %d' % len(tvertices), '\t\t*MESH_TVERTLIST {']
    for i, (u, v) in enumerate(tvertices):
        lines.append('\t\t\t*MESH_TVERT %d\t%s\t%s\t0.0000' % (i, f4(u), f4(v)))
    lines += ['\t\t}', '\t\t*MESH_NUMTVFACES %d' % len(tfaces), '\t\t*MESH_TFACELIST {']
    for i, (a, b, c) in enumerate(tfaces):
        lines.append('\t\t\t*MESH_TFACE %d\t%d\t%d\t%d' % (i, a, b, c))
    lines += ['\t\t}', '\t\t*MESH_NORMALS {']
    for i, (a, b, c) in enumerate(faces):
        n = normalized(cross(sub(vertices[b], vertices[a]), sub(vertices[c], vertices[a])))
        lines.append('\t\t\t*MESH_FACENORMAL %d\t%s' % (i, '\t'.join(f4(x) for x in n)))
        for v in (a, b, c):
            lines.append('\t\t\t\t*MESH_VERTEXNORMAL %d\t%s' % (v, '\t'.join(f4(x) for x in normals[v])))
    lines += ['\t\t}', '\t}', '\t*MATERIAL_REF 0', '}']
    with open(path, 'w', newline='\r\n') as out:
        out.write('\n'.join(lines) + '\n')


def grid_faces(rows, columns, index):
    """Two counter-clockwise triangles per cell of a rows x columns grid of index(row, column)."""
    faces = []
    for r in range(rows):
        for c in range(columns):
            a, b, d, e = index(r, c), index(r, c + 1), index(r + 1, c), index(r + 1, c + 1)
            faces += [(a, d, e), (a, e, b)]
    return faces


def boulder():
    """A lumpy sphere: 17 x 12 grid of latitude rings, radius bent by a few smooth waves."""
    slices, stacks = 16, 11
    vertices, tvertices = [], []
    for r in range(stacks + 1):
        theta = math.pi * r / stacks  # from the top (z = 1) down
        for c in range(slices + 1):
            phi = 2 * math.pi * (c % slices) / slices
            d = (math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta))
            lump = 1 + (0.12 * math.sin(3 * phi + 1.3) * math.cos(theta) + 0.08 * math.cos(5 * theta + phi)) * math.sin(theta)
            vertices.append(tuple(x * lump * (0.8 if i == 2 else 1.0) for i, x in enumerate(d)))
            tvertices.append((c / slices * 2, r / stacks))
    index = lambda r, c: r * (slices + 1) + c
    # The seam column and the poles repeat positions: their corners share the first vertex of each position
    # (so the normals are smooth there), while the texture corners keep their own; flat triangles go.
    first = {}
    same = [first.setdefault(v, i) for i, v in enumerate(vertices)]
    tfaces = [f for f in grid_faces(stacks, slices, index) if len({same[i] for i in f}) == 3]
    faces = [tuple(same[i] for i in f) for f in tfaces]
    normals = vertex_normals(vertices, faces)
    return vertices, faces, tvertices, tfaces, normals


def coin():
    """A thick disc standing upright in the x-z plane: two faces and the rim."""
    sides = 24
    vertices, tvertices = [], []
    for y in (-0.15, 0.15):
        vertices.append((0.0, y, 0.0))
        for c in range(sides):
            a = 2 * math.pi * c / sides
            vertices.append((math.cos(a), y, math.sin(a)))
    for c in range(sides):
        a = 2 * math.pi * c / sides
        tvertices.append((0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)))
    tvertices.append((0.5, 0.5))
    ring = lambda side, c: side * (sides + 1) + 1 + c % sides
    faces, tfaces = [], []
    for c in range(sides):
        # The front (y < 0) seen from -y, the back from +y, the rim from outside.
        faces.append((0, ring(0, c + 1), ring(0, c)))
        tfaces.append((sides, (c + 1) % sides, c))
        faces.append((sides + 1, ring(1, c), ring(1, c + 1)))
        tfaces.append((sides, c, (c + 1) % sides))
        faces += [(ring(0, c), ring(0, c + 1), ring(1, c + 1)), (ring(0, c), ring(1, c + 1), ring(1, c))]
        tfaces += [(c, (c + 1) % sides, (c + 1) % sides), (c, (c + 1) % sides, c)]
    normals = vertex_normals(vertices, faces)
    return vertices, faces, tvertices, tfaces, normals


def boxes(parts):
    """Axis-aligned boxes ((x0, y0, z0), (x1, y1, z1)) as one flat-shaded mesh: four corners of its own per side,
    so every side keeps its own normal, and each side shows the whole texture."""
    vertices, faces, tvertices, tfaces = [], [], [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)], []
    for lo, hi in parts:
        corner = lambda i, j, k: (hi[0] if i else lo[0], hi[1] if j else lo[1], hi[2] if k else lo[2])
        # Each side by its four corners, counter-clockwise seen from outside.
        sides = [[(0, 0, 0), (0, 0, 1), (0, 1, 1), (0, 1, 0)], [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)],
                 [(0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1)], [(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)],
                 [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)], [(0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]]
        for side in sides:
            first = len(vertices)
            vertices += [corner(*c) for c in side]
            faces += [(first, first + 1, first + 2), (first, first + 2, first + 3)]
            tfaces += [(0, 1, 2), (0, 2, 3)]
    normals = vertex_normals(vertices, faces)
    return vertices, faces, tvertices, tfaces, normals


def biplane():
    """Nose along +y, up along +z: a fuselage, two wings one above the other with struts, a tail plane, a fin and
    the propeller."""
    return boxes([((-0.4, -3.0, -0.4), (0.4, 3.0, 0.4)),        # fuselage
                  ((-4.0, 0.4, 0.7), (4.0, 1.8, 0.85)),          # upper wing
                  ((-4.0, 0.4, -0.55), (4.0, 1.8, -0.4)),        # lower wing
                  ((-3.2, 1.0, -0.4), (-3.1, 1.2, 0.7)),         # left strut
                  ((3.1, 1.0, -0.4), (3.2, 1.2, 0.7)),           # right strut
                  ((-1.6, -3.0, -0.05), (1.6, -2.2, 0.05)),      # tail plane
                  ((-0.05, -3.0, 0.4), (0.05, -2.2, 1.5)),       # fin
                  ((-1.2, 3.0, -0.1), (1.2, 3.1, 0.1))])         # propeller


def pursuit_plane():
    """Nose along +y, up along +z: a long fuselage with a canopy, one low wing, a tail plane and twin fins."""
    return boxes([((-0.5, -3.6, -0.45), (0.5, 3.6, 0.45)),      # fuselage
                  ((-0.3, 2.6, -0.3), (0.3, 4.2, 0.3)),          # nose
                  ((-0.3, 0.2, 0.45), (0.3, 1.6, 0.85)),         # canopy
                  ((-3.8, -0.6, -0.35), (3.8, 1.4, -0.2)),       # wing
                  ((-1.8, -3.6, -0.05), (1.8, -2.6, 0.05)),      # tail plane
                  ((-0.9, -3.6, 0.05), (-0.8, -2.6, 1.2)),       # left fin
                  ((0.8, -3.6, 0.05), (0.9, -2.6, 1.2))])        # right fin


if __name__ == '__main__':
    write_ase('data/box/boulder_normals.ase', 'Boulder', 'shaders\\box.shader', *boulder())
    write_ase('data/pickups/credits_pickup.ase', 'Credits', 'shaders\\credits.shader', *coin())
    write_ase('data/plane3/plane_normals.ase', 'Biplane', 'shaders\\biplane.shader', *biplane())
    write_ase('data/plane4/craft.ase', 'PursuitPlane', 'shaders\\pursuit_plane.shader', *pursuit_plane())
