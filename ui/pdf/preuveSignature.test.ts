// @vitest-environment node
import "../tests/fuseauParis";
import { spawnSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { beforeAll, describe, expect, test } from "vitest";
import { chargerPdf } from "./bibliotheque";
import type { EntreprisePdf } from "./facture";
import { relirePdf } from "./lecturePdf";
import { nomPreuveSignature, pdfPreuveSignatureSync } from "./preuveSignature";
import type { DemandeSignature } from "../donnees/lignes";

beforeAll(async () => {
  await chargerPdf();
});

const FIRME: EntreprisePdf = { nom: "Pelvarin", raison_sociale: "Pelvarin SAS", siret: "12345678200010" };
const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
const EMPREINTE = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

const SIGNEE: DemandeSignature = {
  id: "s1",
  entreprise_id: "e1",
  titre: "Devis D-2026-014 · Refonte du site",
  type_document: "devis",
  document: { total_ttc: 1440 },
  signataire_nom: "Inès Morel",
  signataire_email: "ines@atelier-lune.test",
  statut: "signe",
  expire_le: "2027-01-15T10:00:00Z",
  fichier: "e1/signatures/s1/devis.pdf",
  empreinte: EMPREINTE,
  taille: 48213,
  empreinte_verifiee: true,
  nom_signe: "Inès Morel",
  signature_image: PNG,
  envoye_le: "2026-12-01T09:00:00Z",
  vu_le: "2026-12-01T09:30:00Z",
  signe_le: "2026-12-02T14:05:00Z",
  ip: "203.0.113.7",
  user_agent: "Mozilla/5.0 (X11; Linux x86_64)",
  journal: [
    { quand: "2026-12-01T09:00:00Z", quoi: "Envoyé" },
    { quand: "2026-12-01T09:30:00Z", quoi: "Ouvert", ip: "203.0.113.7" },
    { quand: "2026-12-02T14:05:00Z", quoi: "Signé", ip: "203.0.113.7" },
  ],
  created_at: "2026-12-01T09:00:00Z",
};

const plat = (t: string) => t.replace(/\s+/g, " ");
const MAINTENANT = new Date("2026-12-16T09:00:00Z");

function images(doc: ReturnType<typeof pdfPreuveSignatureSync>): number {
  const fichier = join(mkdtempSync(join(tmpdir(), "vestrio-preuve-")), "preuve.pdf");
  writeFileSync(fichier, Buffer.from(doc.output("arraybuffer")));
  const r = spawnSync("pdfimages", ["-list", fichier], { encoding: "utf8" });
  return r.stdout
    .trim()
    .split("\n")
    .slice(2)
    .filter((l) => l.trim().split(/\s+/)[2] === "image").length;
}

describe("preuve de signature PDF", () => {
  test("une page : en-tête, document, signataire, traces, signature dessinée, journal et mention ; polices embarquées", () => {
    const doc = pdfPreuveSignatureSync(FIRME, SIGNEE, MAINTENANT);
    const { pages, texte, polices } = relirePdf(doc);
    expect(pages).toHaveLength(1);
    const t = plat(texte);
    for (const attendu of [
      "Preuve de signature électronique",
      "Pelvarin SAS · SIRET 12345678200010 · établie le 16 déc. 2026, 10:00",
      "Document",
      "Devis D-2026-014 · Refonte du site",
      "Type",
      "Devis",
      "Empreinte SHA-256",
      EMPREINTE,
      "Taille du fichier",
      "48213 octets",
      "Intégrité au moment de signer",
      "Vérifiée : le fichier signé est identique au fichier envoyé",
      "Destinataire",
      "Inès Morel <ines@atelier-lune.test>",
      "Nom tapé à la signature",
      "Envoyé le",
      "1 déc. 2026, 10:00",
      "Ouvert le",
      "1 déc. 2026, 10:30",
      "Signé le",
      "2 déc. 2026, 15:05",
      "Adresse IP",
      "203.0.113.7",
      "Navigateur",
      "Mozilla/5.0 (X11; Linux x86_64)",
      "Signature dessinée",
      "Journal",
      "1 déc. 2026, 10:30 · Ouvert · IP 203.0.113.7",
      "2 déc. 2026, 15:05 · Signé · IP 203.0.113.7",
      "Signature électronique simple au sens du règlement (UE) n° 910/2014 « eIDAS »",
      "art. 1366 et 1367",
    ])
      expect(t).toContain(attendu);
    expect(t).not.toContain("Refusé le");
    expect(images(doc)).toBe(1);
    expect(
      polices
        .trim()
        .split("\n")
        .slice(2)
        .every((l) => /\byes\b.*\byes\b/.test(l)),
    ).toBe(true);
  });

  test.each([
    [
      "refusée : « Refusé le » et le motif au journal",
      {
        statut: "refuse",
        signe_le: null,
        refuse_le: "2026-12-03T08:00:00Z",
        signature_image: null,
        nom_signe: null,
        journal: [{ quand: "2026-12-03T08:00:00Z", quoi: "Refusé", motif: "Prix trop élevé" }],
      },
      ["Refusé le", "3 déc. 2026, 09:00", "3 déc. 2026, 09:00 · Refusé · motif : Prix trop élevé", "Nom tapé à la signature —"],
      ["Signé le", "Signature dessinée"],
    ],
    [
      "non vérifiée, sans SIRET ni traces : des tirets",
      { empreinte_verifiee: false, ip: null, user_agent: "", taille: null, type_document: "bon" },
      ["Non vérifiée", "Adresse IP —", "Navigateur —", "Taille du fichier —", "Type Document"],
      ["SIRET", "Vérifiée :"],
    ],
    ["une image illisible est passée", { signature_image: "data:image/png;base64,AAAA" }, ["Signature dessinée", "Journal"], []],
  ] as [string, Partial<DemandeSignature>, string[], string[]][])("%s", (_cas, champs, presents, absents) => {
    const firme = champs.empreinte_verifiee === false ? { ...FIRME, siret: "" } : FIRME;
    const doc = pdfPreuveSignatureSync(firme, { ...SIGNEE, ...champs }, MAINTENANT);
    const t = plat(relirePdf(doc).texte);
    for (const p of presents) expect(t).toContain(p);
    for (const a of absents) expect(t).not.toContain(a);
  });

  test("un long journal passe sur les pages suivantes sans perdre une ligne, la mention en fin de dernière page", () => {
    const journal = Array.from({ length: 90 }, (_, i) => ({
      quand: new Date(Date.UTC(2026, 11, 1, 9, i)).toISOString(),
      quoi: `Événement ${i + 1}`,
      ip: "203.0.113.7",
      ...(i % 10 === 0 ? { motif: "un motif assez long pour couvrir plusieurs lignes ".repeat(5) } : {}),
    }));
    const { pages } = relirePdf(pdfPreuveSignatureSync(FIRME, { ...SIGNEE, journal }, MAINTENANT));
    expect(pages.length).toBeGreaterThanOrEqual(3);
    const tout = plat(pages.join(" "));
    for (let i = 1; i <= 90; i++) expect(tout).toContain(`Événement ${i} · IP 203.0.113.7`);
    expect(plat(pages.at(-1)!)).toContain("Horodatage fourni par le serveur au moment de la signature.");
    for (const page of pages.slice(0, -1)) expect(page).not.toContain("eIDAS");
  });

  test("nom par défaut du fichier", () => {
    expect(nomPreuveSignature({ titre: "Contrat 2027" })).toBe("Preuve de signature - Contrat 2027.pdf");
  });
});
