import "../../tests/fuseauParis";
import { describe, expect, test } from "vitest";
import { badgeExtension, extensionDe } from "../../donnees/fichiers";
import type { DocumentFirme } from "../../donnees/lignes";
import {
  A_RENOUVELER,
  badgeExpiration,
  dossierCible,
  dossiersDe,
  echeanceTexte,
  puces,
  tailleTexte,
  TOUS,
  typeDuFichier,
  visible,
} from "./documents";
import { expireBientot } from "../partages/documents";

const MAINTENANT = new Date(2026, 11, 16, 10).getTime();
const jour = (decalage: number) => {
  const d = new Date(2026, 11, 16 + decalage, 12);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
};

function doc(champs: Partial<DocumentFirme> = {}): DocumentFirme {
  return {
    id: crypto.randomUUID(),
    entreprise_id: "e",
    nom: "kbis.pdf",
    dossier: "Administratif",
    chemin: "e/documents/1-abcd.pdf",
    type: "application/pdf",
    taille: 1000,
    expire_le: null,
    note: "",
    contact_id: null,
    ajoute_par: null,
    created_at: "2026-12-01T10:00:00Z",
    ...champs,
  };
}

describe("documents", () => {
  test.each([
    [1_500_000, "1,5 Mo"],
    [300, "1 Ko"],
    [1_000_000, "977 Ko"],
    [0, "1 Ko"],
    [12_345_678, "12,3 Mo"],
  ])("%i octets : %s", (octets, texte) => {
    expect(tailleTexte(octets)).toBe(texte);
  });

  test.each([
    ["dans 10 jours", jour(10), true, "dans 10 j", "orange", "Expire le samedi 26 décembre"],
    ["expiré il y a une semaine", jour(-7), true, "depuis 7 j", "rouge", `Expiré le ${"9 déc."}`],
    ["aujourd'hui", jour(0), true, "aujourd'hui", "orange", "Expire le mercredi 16 décembre"],
    ["dans 40 jours", jour(40), false, "dans 40 j", undefined, "Valable jusqu'au lundi 25 janvier"],
  ])("expiration %s", (_cas, expire_le, bientot, echeance, ton, long) => {
    const d = doc({ expire_le });
    expect(expireBientot(d, MAINTENANT)).toBe(bientot);
    expect(echeanceTexte(d, MAINTENANT)).toBe(echeance);
    expect(badgeExpiration(d, true, MAINTENANT)).toMatchObject({ texte: long, ...(ton ? { ton } : {}) });
  });

  test("un document qui expire bientôt est dans « À renouveler », une recherche sans accents le trouve par sa note", () => {
    const d = doc({ expire_le: jour(10), note: "Assurance RC Pro — échéance" });
    const liste = [d, doc({ dossier: "Contrats" }), doc({ dossier: "Salon 2027" })];
    expect(puces(liste, TOUS, MAINTENANT)).toEqual([
      { id: TOUS, nom: "Tout", n: 3 },
      { id: A_RENOUVELER, nom: "À renouveler", n: 1 },
      { id: "Administratif", nom: "Administratif", n: 1 },
      { id: "Contrats", nom: "Contrats", n: 1 },
      { id: "Salon 2027", nom: "Salon 2027", n: 1 },
    ]);
    expect(dossiersDe(liste).at(-1)).toBe("Salon 2027");
    expect(visible(d, A_RENOUVELER, "ECHEANCE", MAINTENANT)).toBe(true);
    expect(visible(liste[1], A_RENOUVELER, "", MAINTENANT)).toBe(false);
  });

  test.each([
    [TOUS, "Divers"],
    [A_RENOUVELER, "Divers"],
    ["Contrats", "Contrats"],
  ])("ajouter en regardant %s range dans %s", (choix, dossier) => {
    expect(dossierCible(choix)).toBe(dossier);
  });

  test.each([
    ["devis.pdf", "application/octet-stream", "application/pdf", "pdf", "PDF"],
    ["devis.PDF", "", "application/pdf", "pdf", "PDF"],
    ["photo.jpeg", "image/jpeg", "image/jpeg", "jpeg", "JPEG"],
    ["LISEZMOI", "", "", "bin", "FICH"],
    ["tableau.xlsx", "", "", "xlsx", "XLSX"],
  ])("%s (%j) : type %j, extension %s, badge %s", (nom, type, stocke, extension, badge) => {
    expect(typeDuFichier(nom, type)).toBe(stocke);
    expect(extensionDe(nom, "bin")).toBe(extension);
    expect(badgeExtension(nom)).toBe(badge);
  });
});
