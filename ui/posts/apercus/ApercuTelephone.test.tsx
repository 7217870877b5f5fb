import { describe, expect, test } from "vitest";
import { fireEvent, render, screen } from "@testing-library/react";
import { ApercuTelephone } from "./ApercuTelephone";
import type { DonneesApercu } from "./donnees";
import { IconeReseau } from "./IconeReseau";
import { debutLegende, morceauxTags } from "./texte";

const images = (n: number) => Array.from({ length: n }, (_, i) => `https://img.test/${i + 1}.jpg`);

function post(d: Partial<DonneesApercu> = {}): DonneesApercu {
  return { nom: "Pelvarin", pseudo: "pelvarin.coiffure", images: [], texte: "", quand: "À l'instant", ...d };
}

function dessiner(reseau: string, d: Partial<DonneesApercu> = {}) {
  return render(<ApercuTelephone reseau={reseau} d={post(d)} />).container;
}

describe("textes des aperçus", () => {
  test.each([
    [
      "#soldes et @pelvarin",
      [
        ["#soldes", true],
        [" et ", false],
        ["@pelvarin", true],
      ],
    ],
    [
      "#.point puis #_ok",
      [
        ["#.point", false],
        [" puis ", false],
        ["#_ok", true],
      ],
    ],
    ["prix # 12 @ midi", [["prix # 12 @ midi", false]]],
    [
      "#été#hiver",
      [
        ["#été", true],
        ["#hiver", true],
      ],
    ],
  ])("tags de %j", (texte, attendu) => {
    expect(morceauxTags(texte).map((m) => [m.texte, m.tag])).toEqual(attendu);
  });

  test.each([
    ["trois lignes courtes", "un\ndeux\ntrois", 2, 110, "un\ndeux"],
    ["coupée au dernier mot entier", "abc defgh ijklm", 1, 12, "abc defgh"],
    ["assez courte", "bonjour", 2, 110, "bonjour"],
  ])("début gardé : %s", (_cas, legende, lignes, caracteres, attendu) => {
    expect(debutLegende(legende, lignes, caracteres)).toBe(attendu);
  });
});

describe("ApercuTelephone", () => {
  test("Instagram raccourcit trois lignes aux deux premières, puis montre tout, et recommence pour une autre légende", () => {
    const vue = render(<ApercuTelephone reseau="instagram" d={post({ texte: "Ligne un\nLigne deux\nLigne trois" })} />);
    const legende = () => vue.container.querySelector(".legende")!.textContent;
    expect(legende()).toBe("pelvarin.coiffure Ligne un\nLigne deux… plus");
    fireEvent.click(screen.getByRole("button", { name: "… plus" }));
    expect(legende()).toBe("pelvarin.coiffure Ligne un\nLigne deux\nLigne trois");
    vue.rerender(<ApercuTelephone reseau="instagram" d={post({ texte: "Autre\nlégende\nlongue" })} />);
    expect(legende()).toBe("pelvarin.coiffure Autre\nlégende… plus");
  });

  test.each([
    ["instagram", "Pas encore de légende", "Instagram demande au moins une image"],
    ["tiktok", "Pas encore de description", "Ajoute une image ou une vidéo verticale"],
    ["facebook", "Pas encore de texte", null],
    ["x", "Pas encore de texte", null],
  ])("%s sans texte ni image", (reseau, sansTexte, sansImage) => {
    dessiner(reseau);
    expect(screen.getByText(sansTexte)).toBeTruthy();
    if (sansImage) expect(screen.getByText(sansImage)).toBeTruthy();
  });

  test("X montre 280 caractères et marque les 10 de trop, comptés en caractères", () => {
    const texte = `${"é".repeat(139)}😀${"a".repeat(140)}${"z".repeat(10)}`;
    const c = dessiner("x", { texte, pseudo: "pel.varin-co" });
    expect(c.querySelector("mark")!.textContent).toBe("z".repeat(10));
    expect(c.querySelector(".legende")!.textContent!.replace("z".repeat(10), "")).toBe(texte.slice(0, -10));
    expect(screen.getByText(/@pelvarinco · À l'instant/)).toBeTruthy();
  });

  test.each([
    [1, 0, null],
    [3, 3, null],
    [5, 3, "+2"],
  ])("Facebook avec %i image(s) : %i cellules, reste %s", (n, cellules, reste) => {
    const c = dessiner("facebook", { images: images(n) });
    expect(c.querySelectorAll(".fbCellule")).toHaveLength(cellules);
    expect(c.querySelector(".fbReste")?.textContent ?? null).toBe(reste);
  });

  test("TikTok : 12 images donnent 10 points, la onzième n'en marque aucun, les flèches aux bouts disparaissent", () => {
    const c = dessiner("tiktok", { images: images(12) });
    const courants = () => c.querySelectorAll('[data-point="courant"]').length;
    expect(c.querySelectorAll("[data-point]")).toHaveLength(10);
    expect(screen.queryByRole("button", { name: "Image précédente" })).toBeNull();
    expect(screen.getByText("1/12")).toBeTruthy();
    for (let i = 0; i < 10; i++) fireEvent.click(screen.getByRole("button", { name: "Image suivante" }));
    expect(screen.getByText("11/12")).toBeTruthy();
    expect(courants()).toBe(0);
    fireEvent.click(screen.getByRole("button", { name: "Image suivante" }));
    expect(screen.queryByRole("button", { name: "Image suivante" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Image précédente" }));
    fireEvent.click(screen.getByRole("button", { name: "Image précédente" }));
    expect(screen.getByText("10/12")).toBeTruthy();
    expect(courants()).toBe(1);
  });

  test("une nouvelle liste d'images repart de la première", () => {
    const vue = render(<ApercuTelephone reseau="instagram" d={post({ images: images(3) })} />);
    fireEvent.click(screen.getByRole("button", { name: "Image suivante" }));
    expect(screen.getByText("2/3")).toBeTruthy();
    vue.rerender(<ApercuTelephone reseau="instagram" d={post({ images: images(4) })} />);
    expect(screen.getByText("1/4")).toBeTruthy();
  });

  test.each([
    ["instagram", true, "pelvarin.coiffure", true],
    ["facebook", true, "Pelvarin", true],
    ["tiktok", true, null, false],
    ["x", true, null, false],
  ])("story sur %s : écran story %s", (reseau, story, auteur, attendu) => {
    const c = dessiner(reseau, { story, images: images(3) });
    expect(Boolean(c.querySelector("[data-story]"))).toBe(attendu);
    if (!attendu) return;
    expect(c.querySelector(".storyAuteur strong")!.textContent).toBe(auteur);
    const pleins = () => c.querySelectorAll('[data-segment="plein"]').length;
    expect([c.querySelectorAll("[data-segment]").length, pleins()]).toEqual([3, 1]);
    fireEvent.click(screen.getByRole("button", { name: "Image suivante" }));
    expect(pleins()).toBe(2);
    expect(screen.getByText("Envoyer un message")).toBeTruthy();
  });

  test("story sans image : un segment et l'invite", () => {
    const c = dessiner("instagram", { story: true });
    expect(c.querySelectorAll("[data-segment]")).toHaveLength(1);
    expect(screen.getByText("Ajoute une image verticale")).toBeTruthy();
  });

  test("cadre sombre pour TikTok et les stories, barre d'état à 9:41", () => {
    expect(dessiner("tiktok").querySelector(".telephone")!.classList.contains("sombre")).toBe(true);
    expect(dessiner("instagram").querySelector(".telephone")!.classList.contains("sombre")).toBe(false);
    expect(screen.getAllByText("9:41").length).toBeGreaterThan(0);
  });
});

describe("IconeReseau", () => {
  test.each([
    ["instagram", undefined, "rgb(225, 48, 108)"],
    ["facebook", undefined, "rgb(24, 119, 242)"],
    ["x", undefined, "var(--texte)"],
    ["x", "red", "red"],
    ["mastodon", undefined, "var(--doux)"],
  ])("%s (couleur %s) → %s", (id, couleur, attendu) => {
    const { container } = render(<IconeReseau id={id} couleur={couleur} taille={20} />);
    const el = container.firstElementChild as HTMLElement;
    expect(el.style.color).toBe(attendu);
    expect(el.getAttribute("data-reseau")).toBe(id);
  });
});
