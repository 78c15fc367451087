#!/usr/bin/env python3
"""Generates the rider skins and the skin shop's screen into content/.

Writes, for every skin after the first (the first is the rider's own
material, content/materials/Rider.json):
  content/textures/Skin<Name>.png   64 x 128 RGBA, painted in bands by height
  content/materials/Skin<Name>.json the LitTextured material wearing it
and content/prefabs/SkinShopPrefab.json, the screen with one tile per skin.

Rider texture coordinates are a front projection (u over the mesh's width,
v over its height from -1.9 to 1.9 units, feet at 0): the body uses v 0.5..1.
Each pattern repeats every 64 pixels across, so a sideways scroll is seamless.
Run from anywhere: python3 tools/skingen/skingen.py
"""
import colorsys
import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
W, H = 64, 128

# Body bands in v (0 = bottom row of the texture): where the rider's parts sit.
SHOES_TOP, PANTS_TOP, SHIRT_TOP, HAIR_BOTTOM = 0.518, 0.737, 0.9, 0.974
SKIN_TONE, HAIR = "#F2C29B", "#4A3426"


def rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def hash01(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def noise(x, y, cell, seed):
    """Value noise that repeats every W pixels across."""
    period = W // cell
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    def h(i, j):
        return hash01(i % period, j, seed)
    top = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx
    bot = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx
    return top + (bot - top) * sy


# Patterns: (x, y) in pixels, y from the bottom -> colour.
def solid(c):
    return lambda x, y: rgb(c)

def hstripes(a, b, height):
    return lambda x, y: rgb(a) if (y // height) % 2 == 0 else rgb(b)

def checker(a, b, size):
    return lambda x, y: rgb(a) if ((x // size) + (y // size)) % 2 == 0 else rgb(b)

def dots(base, dot, spacing, radius):
    def f(x, y):
        cx = (x % spacing) - spacing / 2 + 0.5
        row = y // spacing
        cx2 = ((x + (spacing // 2 if row % 2 else 0)) % spacing) - spacing / 2 + 0.5
        cy = (y % spacing) - spacing / 2 + 0.5
        return rgb(dot) if cx2 * cx2 + cy * cy <= radius * radius else rgb(base)
    return f

def diagonal(a, b, period, width):
    return lambda x, y: rgb(b) if (x + y) % period < width else rgb(a)

def wavy_vertical(a, b, period):
    return lambda x, y: rgb(a) if int(x + 3 * math.sin(2 * math.pi * y / 32)) % period < period // 2 else rgb(b)

def rainbow(sat, val):
    def f(x, y):
        r, g, b = colorsys.hsv_to_rgb((x / W) % 1.0, sat, val)
        return (int(r * 255), int(g * 255), int(b * 255))
    return f

def grid(base, line, size):
    return lambda x, y: rgb(line) if x % size == 0 or y % size == 0 else rgb(base)

def camo(colours, seed):
    cs = [rgb(c) for c in colours]
    def f(x, y):
        n = noise(x, y, 8, seed)
        return cs[min(len(cs) - 1, int(n * len(cs)))]
    return f

def shine(base, glint, period):
    def f(x, y):
        d = (x + y // 2) % period
        t = max(0.0, 1.0 - abs(d - period / 2) / 4.0)
        return mix(rgb(base), rgb(glint), t)
    return f

def stars(top, bottom, seed):
    def f(x, y):
        c = mix(rgb(bottom), rgb(top), y / H)
        if hash01(x, y, seed) > 0.965:
            return (255, 255, 255)
        return c
    return f


# name, offsetSpeed (texture units per second), shoes, pants, shirt, hair.
# Scrolling skins slide sideways only, so each part keeps its band.
SKINS = [
    ("Sunset", (0, 0), solid("#FFFFFF"), solid("#5B3A8C"), hstripes("#FF8A3D", "#FF4F8B", 5), HAIR),
    ("Mint", (0, 0), solid("#1E1E24"), solid("#1F6F6B"), checker("#5EE6B0", "#FFFFFF", 6), HAIR),
    ("Polka", (0, 0), solid("#FFFFFF"), solid("#1F2A5A"), dots("#E8343C", "#FFFFFF", 10, 2.6), HAIR),
    ("Tiger", (0, 0), solid("#1E1E24"), diagonal("#FF9A1F", "#1E1E24", 16, 5), diagonal("#FF9A1F", "#1E1E24", 16, 5), "#1E1E24"),
    ("Zebra", (0.25, 0), solid("#1E1E24"), wavy_vertical("#FFFFFF", "#1E1E24", 8), wavy_vertical("#FFFFFF", "#1E1E24", 8), "#FFFFFF"),
    ("Rainbow", (0.5, 0), solid("#FFFFFF"), rainbow(0.75, 0.8), rainbow(0.8, 1.0), "#FF4FB0"),
    ("Neon", (0.15, 0), solid("#29F0FF"), grid("#141433", "#FF3FA4", 8), grid("#141433", "#29F0FF", 8), "#29F0FF"),
    ("Camo", (0, 0), solid("#2B2B1E"), camo(["#3D4A2A", "#5C6B3A", "#8A8F5A", "#2E3320"], 3), camo(["#4F6B32", "#7A8F4A", "#A8A86A", "#36401F"], 7), HAIR),
    ("Gold", (0.4, 0), solid("#8A6A10"), shine("#C99A1E", "#FFF2B0", 32), shine("#FFC83D", "#FFFFFF", 32), "#FFC83D"),
    ("Galaxy", (0.08, 0), solid("#0E0A24"), stars("#3A1D7A", "#120C33", 11), stars("#7A3FD1", "#2A1466", 5), "#B48CFF"),
    ("Candy", (0.3, 0), solid("#FFFFFF"), solid("#7FD8FF"), diagonal("#FF7EB9", "#FFFFFF", 12, 5), "#FF7EB9"),
]


def paint(shoes, pants, shirt, hair):
    px = bytearray()
    for y in range(H):  # row 0 is v = 0, the bottom of the figure's projection
        v = (y + 0.5) / H
        for x in range(W):
            if v < 0.5:
                c = pants(x, y)  # below the feet: never drawn, kept like the legs
            elif v < SHOES_TOP:
                c = shoes(x, y)
            elif v < PANTS_TOP:
                c = pants(x, y)
            elif v < SHIRT_TOP:
                c = shirt(x, y)
            elif v < HAIR_BOTTOM:
                c = rgb(SKIN_TONE)
            else:
                c = rgb(hair)
            px += bytes(c) + b"\xff"
    return bytes(px)


def write_png(path, w, h, rgba):
    """rgba rows bottom-up (v = 0 first); a PNG stores the top row first."""
    raw = b"".join(b"\x00" + rgba[r * w * 4:(r + 1) * w * 4] for r in reversed(range(h)))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# ---- The screen ---------------------------------------------------------------

def rect(anchor_min, anchor_max, pivot, size):
    return {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot, "sizeDelta": size}

CENTRE = ([0.5, 0.5], [0.5, 0.5], [0.5, 0.5])
FILL = ([0, 0], [1, 1], [0.5, 0.5])

def text(t, size, colour="#FFFFFF", sprites=None, shadow=True):
    comps = [{"type": "Text", "text": t, "font": "font:Comfortaa-Bold", "fontSize": size, "color": colour,
              "alignment": "MiddleCenter", "raycastTarget": False}]
    if sprites:
        comps[0]["sprites"] = sprites
    if shadow:
        comps.append({"type": "Shadow", "effectColor": [0.05, 0.1, 0.25, 0.45], "effectDistance": [0, -5], "softness": 3})
    return comps

def button(name, pos, size, upper, lower, method, face_children, overlay=None):
    """A chunky two-tone button: upper face over a darker lip, calling Shop.<method>."""
    path = "@ShopScreen/Buttons/" + name
    children = [
        {"name": "Lower", "position": [0, -8, 0],
         "components": [rect(*FILL, [0, -16]), {"type": "Image", "sprite": "sprite:RoundedRect", "color": lower, "imageType": "Sliced", "raycastTarget": False}]},
        {"name": "Upper", "position": [0, 6, 0],
         "components": [rect(*FILL, [0, -28]), {"type": "Image", "sprite": "sprite:RoundedRect", "color": upper, "imageType": "Sliced", "raycastTarget": False}],
         "children": [{"name": "Shine", "position": [0, -6, 0],
                       "components": [rect([0, 0.5], [1, 1], [0.5, 0.5], [-24, -14]),
                                      {"type": "Image", "sprite": "sprite:RoundedRect", "color": [1, 1, 1, 0.18], "imageType": "Sliced", "raycastTarget": False}]}]
                     + face_children},
    ]
    if overlay:
        children.append({"name": overlay, "//": "The grey cover: the button cannot be used now.",
                         "position": [0, 0, 0],
                         "components": [rect(*FILL, [0, 0]), {"type": "Image", "sprite": "sprite:RoundedRect", "color": [0.55, 0.58, 0.66, 0.85], "imageType": "Sliced", "raycastTarget": False}]})
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [rect([0.5, 0], [0.5, 0], [0.5, 0.5], list(size)), {"type": "Image", "color": [1, 1, 1, 0]},
                           {"type": "UIButton", "targetGraphic": path + "/Upper:Image", "onClick": [{"target": "@.:Shop", "method": method}]},
                           {"type": "UIDisable"}],
            "children": children}

TILE = 300          # interface units, one tile
TILE_STEP = 320     # centre to centre
GRID_TOP = 1470     # centre of the first row, from the bottom of the safe area
PREVIEW_PX = 160    # render texture side: 2x the tile's picture at the 540-pixel reference window's scale
STAGE_SPACING = 10  # world units between the previews of one row (beyond each camera's view)

def tile(i, name):
    col, row = i % 3, i // 3
    path = "@ShopScreen/Grid/Tile%d" % i
    stage = "@Previews/Stage%d/Preview" % i
    return {"name": "Tile%d" % i, "//": "Skin %d: %s." % (i, name),
            "position": [(col - 1) * TILE_STEP, GRID_TOP - row * TILE_STEP, 0],
            "components": [rect([0.5, 0], [0.5, 0], [0.5, 0.5], [TILE, TILE]), {"type": "Image", "color": [1, 1, 1, 0]},
                           {"type": "UIButton", "onClick": [{"target": path + ":ShopItem", "method": "ButtonPress"}]},
                           {"type": "ShopItem", "material": "material:%s" % ("Rider" if i == 0 else "Skin" + name),
                            "offsetSpeed": list(SPEEDS[i]),
                            "selectionRing": path + "/Ring", "lockedOverlay": path + "/Locked",
                            "enablingParent": stage, "mr": stage + "/Rider:SkinnedMeshRenderer",
                            "cam": stage + "/Camera:Camera", "rawImage": path + "/Picture:RawImage"}],
            "children": [
                {"name": "Ring", "active": False, "position": [0, 0, 0],
                 "components": [rect(*FILL, [28, 28]), {"type": "Image", "sprite": "sprite:RoundedRect", "color": "#FFD84A", "imageType": "Sliced", "raycastTarget": False}]},
                {"name": "Card", "position": [0, 0, 0],
                 "components": [rect(*FILL, [0, 0]), {"type": "Image", "sprite": "sprite:RoundedRect", "color": "#FFFFFF", "imageType": "Sliced", "raycastTarget": False}]},
                {"name": "Picture", "position": [0, 0, 0],
                 "components": [rect(*FILL, [-28, -28]), {"type": "RawImage", "color": "#FFFFFF", "raycastTarget": False}]},
                {"name": "Locked", "position": [0, 0, 0],
                 "components": [rect(*FILL, [0, 0]), {"type": "Image", "sprite": "sprite:RoundedRect", "color": "#A7B0C4", "imageType": "Sliced", "raycastTarget": False}],
                 "children": [{"name": "Mark", "position": [0, 0, 0], "components": [rect(*FILL, [0, 0])] + text("?", 150)}]},
            ]}

def stage(i):
    return {"name": "Stage%d" % i, "position": [(i % 3) * STAGE_SPACING, 0, 0],
            "children": [{"name": "Preview", "//": "Moved into its row's height by the tile's set-up.",
                          "position": [0, 0, 0],
                          "children": [
                              {"name": "Camera", "position": [0, 0.95, -3.4],
                               "components": [{"type": "Camera", "fieldOfView": 32, "nearClipPlane": 0.1, "farClipPlane": 8,
                                               "clearFlags": "SolidColor", "backgroundColor": "#E4EEFF", "depth": -5}]},
                              {"name": "Rider", "prefab": "prefab:HumanoidRagdollPrefab", "rotation": [0, 160, 0],
                               "components": [{"type": "Animator", "controller": "controller:Humanoid"}]}]}]}


SPEEDS = [(0, 0)] + [s[1] for s in SKINS]


def shop_prefab():
    names = ["Classic"] + [s[0] for s in SKINS]
    n = len(names)
    screen = {"name": "ShopScreen", "//": "Shown while the menu's shop view is: the grid, three tiles a row, and the bottom buttons.",
              "active": False, "position": [0, 0, 0],
              "components": [rect(*FILL, [0, 0])],
              "children": [
                  {"name": "Background", "position": [0, 0, 0],
                   "components": [rect(*FILL, [0, 0]), {"type": "Image", "color": "#5B7CFA"}]},
                  {"name": "Safe", "position": [0, 0, 0], "components": [rect(*FILL, [0, 0]), {"type": "SafeArea", "scaler": "@.:CanvasScaler"}],
                   "children": []},
              ]}
    grid = {"name": "Grid", "position": [0, 0, 0], "components": [rect(*FILL, [0, 0])],
            "children": [tile(i, names[i]) for i in range(n)]}
    buttons = {"name": "Buttons", "position": [0, 0, 0], "components": [rect(*FILL, [0, 0])], "children": [
        button("ButHome", (-390, 190), (200, 170), "#FF6B9E", "#C93D73", "ShopClose",
               [{"name": "Caption", "position": [0, 0, 0], "components": [rect(*FILL, [-10, 0])] + text("BACK", 46)}]),
        button("ButRandom", (-50, 190), (420, 170), "#4CD964", "#2E9E47", "But_UnlockRandom",
               [{"name": "Caption", "position": [0, 30, 0], "components": [rect(*FILL, [-20, -60])] + text("RANDOM", 50)},
                {"name": "Price", "position": [0, -32, 0], "components": [rect(*FILL, [-20, -70])] + text("<sprite=0>", 46, sprites=["sprite:Gem"]),
                 "children": [{"name": "Cost", "position": [50, 0, 0], "components": [rect(*FILL, [-100, 0])] + text("100", 46)}]}],
               overlay="RandomOverlay"),
        button("ButRV", (340, 190), (300, 170), "#3FA9F5", "#1E6FC0", "But_GetCashForRV",
               [{"name": "Play", "position": [0, 34, 0], "components": [rect(*CENTRE, [60, 60]), {"type": "Image", "sprite": "sprite:PlayIcon", "color": "#FFFFFF", "raycastTarget": False}]},
                {"name": "Reward", "position": [0, -30, 0], "components": [rect(*FILL, [-20, -70])] + text("+100 <sprite=0>", 46, sprites=["sprite:Gem"])}],
               overlay="RVOverlay"),
    ]}
    screen["children"][1]["children"] = [grid, buttons]
    b = "@ShopScreen/Safe/Buttons/"
    # Paths inside the screen are under Safe.
    def fix(node):
        if isinstance(node, dict):
            return {k: fix(v) for k, v in node.items()}
        if isinstance(node, list):
            return [fix(v) for v in node]
        if isinstance(node, str) and node.startswith("@ShopScreen/") and not node.startswith("@ShopScreen/Safe/"):
            return node.replace("@ShopScreen/", "@ShopScreen/Safe/", 1)
        return node
    screen = fix(screen)
    shop = {"type": "Shop",
            "//": "Random unlock 100 gems, 50 more per skin owned: the first costs about four levels' gem rewards and the last about ten; a video pays 100 gems, one first unlock. smr is left empty: the riding character is dressed through the current vehicle.",
            "unlockRandomStartCost": 100, "unlockRandomCostDiff": 50, "rvReward": 100,
            "shopItems": ["@ShopScreen/Safe/Grid/Tile%d:ShopItem" % i for i in range(n)],
            "img_RandomOverlay": b + "ButRandom/RandomOverlay", "img_RVOverlay": b + "ButRV/RVOverlay",
            "but_Random": b + "ButRandom", "but_Home": b + "ButHome",
            "txt_Cost": b + "ButRandom/Upper/Price/Cost:Text", "txt_rvReward": b + "ButRV/Upper/Reward:Text",
            "renderTextures": ["rendertexture:SkinPreview%d_%dx%d" % (i, PREVIEW_PX, PREVIEW_PX) for i in range(n)],
            "shopScreen": "@ShopScreen", "previews": "@Previews"}
    previews = {"name": "Previews", "//": "One stage per skin (model and camera) far below the road, drawn into the tiles' textures while the shop is open. Rows of previews stand 200 units apart, the three of a row 10 apart.",
                "active": False, "position": [0, -1000, 0], "children": [stage(i) for i in range(n)]}
    return {"name": "SkinShop",
            "//": "Generated by tools/skingen/skingen.py. The skin shop's screen on its own canvas, drawn under the menu canvas so the currency pills stay on top; it shows while UIManager's menuShopView is active.",
            "components": [{"type": "Canvas", "sortingOrder": -1},
                           {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1}, shop],
            "children": [screen, previews]}


def main():
    for name, speed, shoes, pants, shirt, hair in SKINS:
        write_png(os.path.join(CONTENT, "textures", "Skin%s.png" % name), W, H, paint(shoes, pants, shirt, hair))
        scroll = "scrolls sideways at %g texture widths a second" % speed[0] if speed != (0, 0) else "still"
        write_json(os.path.join(CONTENT, "materials", "Skin%s.json" % name),
                   {"//": "Rider skin %s (generated by tools/skingen); %s. LitTextured: the texture alone colours the rider; _Bloom drives the glow pulse." % (name, scroll),
                    "shader": "LitTextured", "color": "#FFFFFF", "floats": {"_Bloom": 1},
                    "textures": {"_MainTex": "texture:Skin%s" % name}})
    write_json(os.path.join(CONTENT, "prefabs", "SkinShopPrefab.json"), shop_prefab())


if __name__ == "__main__":
    main()
