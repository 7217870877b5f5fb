import { describe, expect, test } from "vitest";
import type { ChatSalon } from "../../donnees/lignes";
import { badgeExtension } from "../../donnees/fichiers";
import {
  borneNonLus,
  cheminPiece,
  elementsFil,
  nomDejaPris,
  estGeneral,
  fusionnerFil,
  lectureJusqua,
  marqueurNouveaux,
  membresProposes,
  mentionEnCours,
  nomSalon,
  nonLus,
  piecesLisibles,
  prochainOrdre,
  salonOuvert,
  tailleLisible,
  texteAvecMentions,
  trierSalons,
  tropLourd,
  type MessageAffiche,
} from "./regles";

const salon = (id: string, nom: string, ordre: number | null = null): ChatSalon => ({
  id,
  entreprise_id: "e",
  nom,
  description: null,
  ordre,
});
const message = (id: string, auteur: string, created_at: string, extra: Partial<MessageAffiche> = {}): MessageAffiche => ({
  id,
  entreprise_id: "e",
  salon_id: "s",
  auteur,
  texte: id,
  reponse_a: null,
  pieces: [],
  lien: null,
  modifie_le: null,
  created_at,
  ...extra,
});

describe("rooms", () => {
  test.each(["Général", "general", "GÉNÉRAL", "GeNeRaL"])("%s is the general room", (nom) => {
    expect(estGeneral({ nom })).toBe(true);
  });

  test("the general room comes first, then by ordre (none counting 0), then by name", () => {
    const salons = [salon("b", "boutique", 2), salon("a", "annonces", 2), salon("z", "zèbre"), salon("g", "Général", 9)];
    expect(trierSalons(salons).map((s) => s.id)).toEqual(["g", "z", "a", "b"]);
    expect(prochainOrdre(salons)).toBe(10);
    expect(prochainOrdre([])).toBe(1);
  });

  test.each([
    ["#Idées Posts", "idées-posts"],
    ["  Boutique  ", "boutique"],
    ["## vente flash", "-vente-flash"],
    ["a  b\tc", "a-b-c"],
  ])("the name typed %j becomes %j", (saisie, nom) => {
    expect(nomSalon(saisie)).toBe(nom);
  });

  test("a name equal to another room's without accents is a duplicate, not the room's own", () => {
    const salons = [salon("1", "idées-posts")];
    expect(nomDejaPris("idees-posts", salons, null)).toBe(true);
    expect(nomDejaPris("idees-posts", salons, "1")).toBe(false);
    expect(nomDejaPris("", salons, null)).toBe(false);
  });

  test.each([
    ["the room asked", "b", "b"],
    ["an unknown room: the general one", "x", "g"],
    ["nothing asked: the general one", null, "g"],
  ])("the room opened for %s", (_cas, voulu, attendu) => {
    expect(salonOuvert([salon("b", "boutique"), salon("g", "Général")], voulu)?.id).toBe(attendu);
  });
});

describe("unread counts", () => {
  const messages = [
    { salon_id: "a", auteur: "moi", created_at: "2026-12-10T10:00:00Z" },
    { salon_id: "a", auteur: "autre", created_at: "2026-12-10T10:00:00Z" },
    { salon_id: "a", auteur: "autre", created_at: "2026-12-10T11:00:00Z" },
    { salon_id: "b", auteur: "autre", created_at: "2026-12-10T09:00:00Z" },
    { salon_id: "c", auteur: "autre", created_at: "2026-12-10T09:00:00Z" },
  ];
  const lus = [
    { salon_id: "a", user_id: "moi", entreprise_id: "e", lu_le: "2026-12-10T10:00:00Z" },
    { salon_id: "b", user_id: "autre", entreprise_id: "e", lu_le: "2027-01-01T00:00:00Z" },
  ];

  test("others' messages after the user's mark count; without a mark every one; the open room none", () => {
    expect(Object.fromEntries(nonLus(messages, lus, "moi", "c"))).toEqual({ a: 1, b: 1 });
  });

  test("the bound is seven days back, cut to the hour", () => {
    expect(borneNonLus(Date.parse("2026-12-16T12:34:56Z"))).toBe("2026-12-09T12:00:00Z");
  });

  test.each([
    ["now is later", "2026-12-10T10:00:00.000Z", "2026-12-16T12:00:00.000Z"],
    ["the last message is later (a fast clock elsewhere)", "2026-12-17T10:00:00.000Z", "2026-12-17T10:00:00.000Z"],
    ["no message", null, "2026-12-16T12:00:00.000Z"],
  ])("the read mark when %s", (_cas, dernier, attendu) => {
    expect(lectureJusqua(new Date("2026-12-16T12:00:00.000Z"), dernier)).toBe(attendu);
  });
});

describe("the thread", () => {
  test("a message being sent shows until its row arrives, never twice", () => {
    const lignes = [message("1", "a", "2026-12-16T10:00:00Z")];
    const envoi = [
      message("1", "a", "2026-12-16T10:00:01Z", { envoi: "en_cours" }),
      message("2", "a", "2026-12-16T09:00:00Z", { envoi: "en_cours" }),
    ];
    expect(fusionnerFil(lignes, envoi).map((m) => [m.id, m.envoi])).toEqual([
      ["2", "en_cours"],
      ["1", undefined],
    ]);
  });

  test.each([
    ["4 minutes apart", "2026-12-16T10:04:00", true],
    ["6 minutes apart", "2026-12-16T10:06:00", false],
    ["on the next day", "2026-12-17T00:01:00", false],
  ])("two messages of one author %s form one block: %s", (_cas, seconde, suite) => {
    const fil = [message("1", "a", "2026-12-16T10:00:00"), message("2", "a", seconde)];
    const dernier = elementsFil(fil, null).at(-1);
    expect(dernier).toMatchObject({ type: "message", suite });
  });

  test("the new-messages line starts a block and stands before the first message of another after the mark", () => {
    const fil = [
      message("1", "a", "2026-12-16T10:00:00Z"),
      message("2", "moi", "2026-12-16T10:01:00Z"),
      message("3", "a", "2026-12-16T10:02:00Z"),
      message("4", "a", "2026-12-16T10:03:00Z"),
    ];
    const marqueur = marqueurNouveaux(fil, "moi", "2026-12-16T10:01:30Z");
    expect(marqueur).toBe("3");
    expect(elementsFil(fil, marqueur).map((e) => (e.type === "message" ? `${e.cle}${e.suite ? "+" : ""}` : e.type))).toEqual([
      "jour",
      "1",
      "2",
      "nouveaux",
      "3",
      "4+",
    ]);
    expect(marqueurNouveaux(fil, "moi", "2026-12-16T11:00:00Z")).toBeNull();
  });
});

describe("texts with mentions and links", () => {
  const noms = ["Marie", "Marie-Claire", "Lucas"];

  test("a web address followed by ). keeps these characters as text after the link", () => {
    expect(texteAvecMentions("(voir https://exemple.fr/a).", noms, null)).toEqual([
      { type: "texte", texte: "(voir " },
      { type: "lien", url: "https://exemple.fr/a" },
      { type: "texte", texte: ")." },
    ]);
  });

  test("the longer of two names that begin alike is one mention", () => {
    expect(texteAvecMentions("Merci @marie-claire !", noms, "Marie")).toEqual([
      { type: "texte", texte: "Merci " },
      { type: "mention", nom: "Marie-Claire", moi: false },
      { type: "texte", texte: " !" },
    ]);
    expect(texteAvecMentions("@Marie", noms, "marie")).toEqual([{ type: "mention", nom: "Marie", moi: true }]);
  });

  test("a mention of a member who left stays plain text", () => {
    expect(texteAvecMentions("@Nora tu peux ?", noms, null)).toEqual([{ type: "texte", texte: "@Nora tu peux ?" }]);
  });

  test.each([
    ["Salut @ma", { debut: 6, requete: "ma" }],
    ["@", { debut: 0, requete: "" }],
    ["mail@ma", null],
    ["Salut @ma ", null],
  ])("the mention typed in %j", (texte, attendu) => {
    expect(mentionEnCours(texte)).toEqual(attendu);
  });

  test("members proposed: names starting with the query without accents, the user last", () => {
    const membres = [
      { user_id: "moi", nom: "Émilie" },
      { user_id: "b", nom: "Emma" },
      { user_id: "c", nom: "Lucas" },
    ];
    expect(membresProposes(membres, "em", "moi").map((m) => m.user_id)).toEqual(["b", "moi"]);
  });
});

describe("attachments", () => {
  test.each([
    [52_428_800, false],
    [52_428_801, true],
  ])("a file of %i bytes is too heavy: %s", (taille, attendu) => {
    expect(tropLourd(taille)).toBe(attendu);
  });

  test.each([
    [1023, "1023 o"],
    [1536, "2 Ko"],
    [1_048_576, "1 Mo"],
    [1_610_612, "1,5 Mo"],
  ])("%i bytes read %s", (octets, texte) => {
    expect(tailleLisible(octets)).toBe(texte);
  });

  test.each([
    ["Devis.PDF", "pdf", "PDF"],
    ["archive", "bin", "FICH"],
    ["photo.jpeg", "jpeg", "JPEG"],
    ["x.markdown", "markdown", "MARK"],
  ])("%s is stored with the extension %s and badged %s", (nom, extension, badge) => {
    expect(cheminPiece("e", "s", nom, 1700000000000, "abcdef123")).toBe(`e/chat/s/1700000000000-abcdef.${extension}`);
    expect(badgeExtension(nom)).toBe(badge);
  });
});

describe("attachments written around the page", () => {
  test.each([
    [
      "a whole one, kept",
      [{ nom: "a.png", chemin: "e/chat/s/1.png", type: "image/png", taille: 3 }],
      [{ nom: "a.png", chemin: "e/chat/s/1.png", type: "image/png", taille: 3 }],
    ],
    [
      "without type nor name: a plain file",
      [{ chemin: "e/chat/s/2.bin" }],
      [{ nom: "Pièce jointe", chemin: "e/chat/s/2.bin", type: "", taille: 0 }],
    ],
    [
      "fields of the wrong kind",
      [{ nom: 4, chemin: "e/chat/s/3", type: {}, taille: "12" }],
      [{ nom: "Pièce jointe", chemin: "e/chat/s/3", type: "", taille: 0 }],
    ],
    ["no file to open, or not an object: left out", [{ nom: "x" }, 5, null], []],
    ["not a list", { nom: "x" }, []],
  ])("%s", (_cas, pieces, attendu) => {
    expect(piecesLisibles(pieces)).toEqual(attendu);
    const [m] = fusionnerFil([message("1", "a", "2026-01-01T10:00:00Z", { pieces: pieces as never })], []);
    expect(m.pieces).toEqual(attendu);
  });
});
