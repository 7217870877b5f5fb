import { describe, expect, test } from "vitest";
import { consignesPost, FORMATS_POST, joindreNoms, LANGUES_POST, promptPost, RESEAUX_POST, resumeDemande } from "./demandes";

describe("vocabulaire des demandes", () => {
  test("réseaux, formats et langues dans leur ordre, avec leurs limites", () => {
    expect(RESEAUX_POST.map((r) => [r.id, r.nom, r.limite])).toEqual([
      ["instagram", "Instagram", 2200],
      ["tiktok", "TikTok", 2200],
      ["facebook", "Facebook", 0],
      ["x", "X", 280],
    ]);
    expect(RESEAUX_POST.find((r) => r.id === "instagram")?.couleur).toBe("#E1306C");
    expect(FORMATS_POST.map((f) => f.id)).toEqual(["carrousel", "story", "image", "video", "texte"]);
    expect(LANGUES_POST.map((l) => l.nom)).toEqual(["En français", "En anglais", "Français et anglais"]);
  });

  test.each([
    [[], ""],
    [["Instagram"], "Instagram"],
    [["Instagram", "TikTok"], "Instagram et TikTok"],
    [["Instagram", "TikTok", "X"], "Instagram, TikTok et X"],
  ])("joindreNoms(%j) = %j", (noms, attendu) => {
    expect(joindreNoms(noms)).toBe(attendu);
  });

  test.each([
    [{ format: "carrousel", reseaux: ["instagram", "tiktok"], langue: "fr" }, "Un carrousel pour Instagram et TikTok, en français."],
    [{ format: "story", reseaux: [], langue: "en" }, "Une story pour aucun réseau, en anglais."],
    [
      { format: "texte", reseaux: ["x", "facebook", "instagram"], langue: "fr+en" },
      "Seulement le texte pour X, Facebook et Instagram, en français et en anglais.",
    ],
    [{ format: "video", reseaux: ["tiktok"], langue: "autre" }, "Une vidéo verticale pour TikTok, en français et en anglais."],
  ])("resumeDemande(%j)", (demande, attendu) => {
    expect(resumeDemande(demande)).toBe(attendu);
  });
});

describe("consignes du moteur", () => {
  test("les cinq lignes pour un carrousel Instagram et X en français", () => {
    expect(consignesPost({ reseaux: ["instagram", "x"], format: "carrousel", langue: "fr" }).split("\n")).toEqual([
      "CONSIGNES STRICTES DE CE POST (elles passent avant les habitudes du skill) :",
      "- Réseaux : Instagram, X SEULEMENT. Ne fabrique et ne livre que pour ces réseaux " +
        "(Instagram = images 4:5 (1080×1350) ; X = 1 à 4 images). Aucun autre format, aucun dossier " +
        "pour un autre réseau.",
      "- Format : un carrousel.",
      "- Langue : FRANÇAIS SEULEMENT. Ne fais PAS de version anglaise.",
      "- Légendes : seulement pour Instagram, X.",
    ]);
  });

  test.each([
    ["story", "- Format : une story (1 à 3 écrans verticaux 1080×1920, même pour Instagram/Facebook)."],
    ["image", "- Format : une seule image (une seule slide, pas de carrousel)."],
    ["texte", "- Format : seulement le texte : aucune image, seulement les textes à copier-coller."],
    [
      "video",
      "- Format : une vidéo verticale : une vidéo MP4 verticale 1080×1920 (TikTok, Reels). Suis " +
        "le skill vidéo de la marque s'il existe (ex. brenmoor-video) ; la vidéo du concert jointe " +
        "dans ./uploads passe avant tout. Livre le .mp4 dans ./sorties/<date · titre>/ avec son " +
        "aperçu et la description.",
    ],
  ])("ligne du format %s", (format, ligne) => {
    expect(consignesPost({ reseaux: ["tiktok"], format, langue: "fr" }).split("\n")[2]).toBe(ligne);
  });

  test.each([
    ["en", "- Langue : ANGLAIS SEULEMENT (textes des images et légendes en anglais). Ne fais PAS de version française."],
    ["fr+en", "- Langue : français ET anglais (la version anglaise dans un dossier English/)."],
  ])("ligne de la langue %s", (langue, ligne) => {
    expect(consignesPost({ reseaux: ["tiktok"], format: "image", langue }).split("\n")[3]).toBe(ligne);
  });

  test("le message : l'idée nettoyée, les consignes, puis les noms des images jointes", () => {
    const demande = { reseaux: ["facebook"], format: "image", langue: "fr" };
    expect(promptPost("  Soirée jazz vendredi \n", demande)).toBe(`Soirée jazz vendredi\n\n${consignesPost(demande)}`);
    expect(promptPost("Soirée", demande, ["/m/pelvarin/uploads/a.jpg", "C:\\m\\b.png"])).toBe(
      `Soirée\n\n${consignesPost(demande)}\n\nImages jointes (dans ./uploads) : a.jpg, b.png`,
    );
  });
});
