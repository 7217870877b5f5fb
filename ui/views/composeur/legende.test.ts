import { describe, expect, test } from "vitest";
import { assemblerLegende, compteurCaracteres, compteurHashtags, decouperLegende, titreDuPost } from "./legende";

const DEUX_SECTIONS = "## Légende Instagram\nSoleil sur le salon ☀️\n#pelvarin\n\n## TikTok :\nPOV : ton chien sort du bain";

describe("une légende découpée par réseau", () => {
  test.each([
    [
      "sans titre de section : tout le texte pour chacun",
      "  Bonjour à tous  ",
      ["instagram", "x"],
      { instagram: "Bonjour à tous", x: "Bonjour à tous" },
    ],
    [
      "deux sections, chacune à son réseau",
      DEUX_SECTIONS,
      ["instagram", "tiktok"],
      { instagram: "Soleil sur le salon ☀️\n#pelvarin", tiktok: "POV : ton chien sort du bain" },
    ],
    ["un réseau sans section reçoit la première", DEUX_SECTIONS, ["facebook"], { facebook: "Soleil sur le salon ☀️\n#pelvarin" }],
    [
      "un titre pour deux réseaux, alias et remarque",
      "**Pour insta & fb (version longue)**\nLe long texte\n— Twitter —\nCourt",
      ["instagram", "facebook", "x"],
      { instagram: "Le long texte", facebook: "Le long texte", x: "Court" },
    ],
    [
      "« Caption for X » et « texte TikTok et Instagram »",
      "Caption for X:\nA\n[Texte TikTok et Instagram]\nB",
      ["x", "tiktok", "instagram"],
      { x: "A", tiktok: "B", instagram: "B" },
    ],
    [
      "les lignes avant le premier titre sont mises de côté",
      "Voici tes légendes :\nInstagram\nLe texte",
      ["instagram"],
      { instagram: "Le texte" },
    ],
    [
      "une ligne de plus de 40 caractères n'est pas un titre",
      "Instagram (une remarque bien trop longue pour un titre)\nTexte",
      ["instagram"],
      { instagram: "Instagram (une remarque bien trop longue pour un titre)\nTexte" },
    ],
    [
      "une phrase qui nomme un réseau n'est pas un titre",
      "Retrouve-nous sur Instagram\nÀ bientôt",
      ["instagram"],
      { instagram: "Retrouve-nous sur Instagram\nÀ bientôt" },
    ],
    ["une première section vide laisse le texte entier", "Instagram\n\nTikTok\nB", ["facebook"], { facebook: "Instagram\n\nTikTok\nB" }],
  ])("%s", (_cas, legende, reseaux, attendu) => {
    expect(decouperLegende(legende, reseaux)).toEqual(attendu);
  });

  test("assembler puis découper rend les textes de chaque réseau", () => {
    const legendes = { instagram: "Long texte\n#a #b", x: "Court" };
    const assemblee = assemblerLegende(legendes, ["instagram", "x"]);
    expect(assemblee).toBe("Instagram\nLong texte\n#a #b\n\nX\nCourt");
    expect(decouperLegende(assemblee, ["instagram", "x"])).toEqual(legendes);
  });

  test("des textes égaux s'assemblent en un seul", () => {
    expect(assemblerLegende({ instagram: "Pareil", tiktok: "Pareil" }, ["instagram", "tiktok"])).toBe("Pareil");
  });
});

describe("le titre enregistré", () => {
  test.each([
    ["le nom saisi, sans espaces autour", "  Promo de mai  ", "peu importe", "Promo de mai"],
    ["le nom coupé à 120 caractères", "n".repeat(130), "", "n".repeat(120)],
    ["la première vraie ligne, pas un nom de réseau", "", "\nInstagram :\nLa rentrée des toutous\nsuite", "La rentrée des toutous"],
    [
      "coupée au dernier mot entier avec …",
      "",
      "Une très longue première ligne qui parle du toilettage de printemps au salon",
      "Une très longue première ligne qui parle du toilettage de…",
    ],
    ["rien à prendre", "", "  \nTikTok\n", "Post sans titre"],
  ])("%s", (_cas, nom, legende, attendu) => {
    expect(titreDuPost(nom, legende)).toBe(attendu);
  });
});

describe("les compteurs", () => {
  test.each([
    ["X seul, dans la limite", "é".repeat(280), ["x"], "280 / 280", false],
    ["X seul, au-delà", "a".repeat(281), ["x"], "281 / 280", true],
    ["plusieurs réseaux : la plus petite limite, nommée", "abc", ["instagram", "x"], "3 / 280 (X)", false],
    ["Facebook seul n'a pas de limite", "a".repeat(5000), ["facebook"], "5000", false],
    ["les émojis comptent pour un caractère", "🐶🐶", ["instagram"], "2 / 2200", false],
    ["Instagram au-delà de 2200", "a".repeat(2201), ["instagram", "facebook"], "2201 / 2200 (Instagram)", true],
  ])("%s", (_cas, texte, reseaux, attendu, depasse) => {
    expect(compteurCaracteres(texte, reseaux)).toEqual({ texte: attendu, depasse });
  });

  const tags = (n: number) => Array.from({ length: n }, (_, i) => `#tag_${i}`).join(" ");
  test.each([
    ["les doublons comptent une fois", "#chien #chien #toilettage", ["instagram"], "2 hashtags", false],
    ["30 sur Instagram, c'est permis", tags(30), ["instagram"], "30 hashtags", false],
    ["31 sur Instagram", tags(31), ["instagram"], "31 hashtags · 30 max sur Instagram", true],
    ["31 sans Instagram", tags(31), ["tiktok"], "31 hashtags", false],
    ["lettres accentuées", "#été", ["x"], "1 hashtag", false],
  ])("%s", (_cas, texte, reseaux, attendu, depasse) => {
    expect(compteurHashtags(texte, reseaux)).toEqual({ texte: attendu, depasse });
  });
});
