// One customer's data export against the local stand-in: the contact's own row, its rows of every
// table picked by contact and its sales go into the archive as CSV and one JSON document, then its
// stored documents (each file once) and the read-me; what cannot be fetched is listed, not fatal.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../donnees/base";
import { SEAU } from "../../donnees/constantes";
import { creerEntreprisePropre } from "../../tests/entreprisePropre";
import { installerPontFactice, retirerPont, type PontFactice } from "../../tests/pontFactice";
import { exporterClient } from "./exportClient";
import type { Contact } from "../../donnees/lignes";

const { admin: camille, membre: lucas } = inject("service");
let FIRME = "";
let ENTREPRISE = { id: "", nom: "", slug: "" };
let retirer = async () => {};

beforeAll(async () => {
  const propre = await creerEntreprisePropre("Essai");
  ({ id: FIRME, retirer } = propre);
  ENTREPRISE = { id: propre.id, nom: propre.nom, slug: propre.slug };
});

let pont: PontFactice;
let contact: Contact;
let echecTexte: string | null;

async function connecter(qui: { email: string; motDePasse: string }) {
  const { error } = await base.auth.signInWithPassword({ email: qui.email, password: qui.motDePasse });
  if (error) throw error;
}

beforeEach(async () => {
  echecTexte = null;
  pont = installerPontFactice((appel) => {
    if (appel.nom === "sauvegarde_ouvrir") return "session-1";
    if (appel.nom === "sauvegarde_fermer") return { chemin: "/tmp/x.zip", nom: "x.zip", taille: 1 };
    const nom = (appel.args as { nom?: string })?.nom ?? (appel.entetes?.nom && decodeURIComponent(appel.entetes.nom));
    if (nom === echecTexte) throw "No space left on device (os error 28)";
    return nom;
  });
  await connecter(camille);
  const { data } = await base.from("contacts").insert({ entreprise_id: FIRME, nom: "Export Léa", email: "lea@ex.fr" }).select().single();
  contact = data as Contact;
});

afterEach(async () => {
  retirerPont();
  await connecter(camille);
  await base.from("documents").delete().eq("contact_id", contact.id);
  await base.from("factures").delete().eq("contact_id", contact.id);
  await base.from("contacts").delete().eq("id", contact.id);
});

afterAll(async () => {
  await base.auth.signOut();
  await retirer();
});

const noms = (nom: string) => pont.appelsDe(nom).map((a) => (a.args as { nom?: string })?.nom ?? decodeURIComponent(a.entetes?.nom ?? ""));
const contenu = (nom: string) =>
  (pont.appelsDe("sauvegarde_texte").find((a) => (a.args as { nom: string }).nom === nom)?.args as { contenu: string }).contenu;

describe("export des données d'un client", () => {
  test("ses tables en CSV et JSON, puis ses documents une seule fois, puis le lisez-moi", async () => {
    const objet = `${FIRME}/documents/${contact.id}/vaccins.pdf`;
    expect((await base.storage.from(SEAU).upload(objet, new TextEncoder().encode("%PDF-1.4 essai"), { upsert: true })).error).toBeNull();
    await base.from("contact_notes").insert({ entreprise_id: FIRME, contact_id: contact.id, texte: "Allergique au pollen" });
    await base.from("documents").insert([
      { entreprise_id: FIRME, contact_id: contact.id, nom: "Vaccins.pdf", dossier: "Clients", chemin: objet },
      { entreprise_id: FIRME, contact_id: contact.id, nom: "Vaccins (copie).pdf", dossier: "Clients", chemin: objet },
    ]);
    await base
      .from("factures")
      .insert({ entreprise_id: FIRME, type: "devis", numero: "", contact_id: contact.id, total_ttc: 120, objet: "Séance" });

    const etapes: string[] = [];
    const r = await exporterClient(ENTREPRISE, contact, { chemin: "/tmp/Donnees-Export-Léa.zip", progres: (p) => etapes.push(p.etape) });

    expect(etapes[0]).toBe("Recherche des données de Export Léa");
    expect(etapes).toEqual(
      expect.arrayContaining(["Notes sur les clients", "Factures, devis et avoirs", "Ventes", "Signatures", "Documents"]),
    );
    const [ouverture] = pont.appelsDe("sauvegarde_ouvrir").map((a) => a.args as { slug: string; nom: string; chemin: string });
    expect(ouverture).toMatchObject({ slug: ENTREPRISE.slug, chemin: "/tmp/Donnees-Export-Léa.zip" });
    expect(ouverture.nom).toMatch(/^Donnees-Export-Lea-\d{4}-\d{2}-\d{2}-\d{2}h\d{2}\.zip$/);
    const textes = noms("sauvegarde_texte");
    expect(textes[0]).toBe("tableaux/contacts.csv");
    expect(textes).toEqual(expect.arrayContaining(["tableaux/contact_notes.csv", "tableaux/factures.csv", "tableaux/documents.csv"]));
    expect(textes.slice(-2)).toEqual(["donnees.json", "LISEZ-MOI.txt"]);
    expect(textes).not.toContain("tableaux/ventes.csv");
    const json = JSON.parse(contenu("donnees.json"));
    expect(json).toMatchObject({
      format: "vestrio-export-personne",
      version: 1,
      entreprise: "Essai",
      personne: { id: contact.id, nom: "Export Léa" },
    });
    expect(Object.keys(json.donnees)[0]).toBe("contacts");
    expect(json.donnees.contact_notes.map((n: { texte: string }) => n.texte)).toEqual(["Allergique au pollen"]);
    expect(json.donnees.factures).toMatchObject([{ objet: "Séance", total_ttc: 120 }]);
    expect(contenu("tableaux/contacts.csv")).toContain('"Export Léa"');
    expect(noms("sauvegarde_ajouter")).toEqual([`fichiers/documents/${contact.id}/vaccins.pdf`]);
    expect(pont.appelsDe("sauvegarde_ajouter")[0].entetes?.compresser).toBe("0");
    expect(new TextDecoder().decode(pont.appelsDe("sauvegarde_ajouter")[0].octets)).toBe("%PDF-1.4 essai");
    const lisez = contenu("LISEZ-MOI.txt").split("\r\n");
    expect(lisez[0]).toBe("DONNÉES PERSONNELLES DE EXPORT LÉA");
    expect(lisez).toContain("   tableaux/contacts.csv — ta fiche (1 ligne)");
    expect(lisez).toContain("fichiers/ — les documents te concernant (1).");
    expect(pont.appelsDe("sauvegarde_fermer")).toHaveLength(1);
    expect(pont.appelsDe("sauvegarde_annuler")).toHaveLength(0);
    expect(r).toMatchObject({ fichiers: 1, manquants: [] });
    const { data: historique } = await base.from("sauvegardes").select("type, contact_id, contact_nom").eq("contact_id", contact.id);
    expect(historique).toEqual([{ type: "client", contact_id: contact.id, contact_nom: "Export Léa" }]);
    await base.storage.from(SEAU).remove([objet]);
  });

  test("un fichier introuvable est listé dans le lisez-moi et l'archive se termine", async () => {
    await base
      .from("documents")
      .insert({ entreprise_id: FIRME, contact_id: contact.id, nom: "Perdu.pdf", chemin: `${FIRME}/documents/absent.pdf` });
    const r = await exporterClient(ENTREPRISE, contact, { chemin: "/tmp/x.zip" });
    expect(r.manquants).toEqual(["documents/absent.pdf"]);
    expect(contenu("LISEZ-MOI.txt")).toContain("   Non récupérés : documents/absent.pdf");
    expect(pont.appelsDe("sauvegarde_fermer")).toHaveLength(1);
    expect(pont.appelsDe("sauvegarde_annuler")).toHaveLength(0);
  });

  test("une écriture qui échoue abandonne l'archive commencée", async () => {
    echecTexte = "donnees.json";
    await expect(exporterClient(ENTREPRISE, contact, { chemin: "/tmp/x.zip" })).rejects.toBe("No space left on device (os error 28)");
    expect(pont.appelsDe("sauvegarde_annuler").map((a) => a.args)).toEqual([{ id: "session-1" }]);
    expect(pont.appelsDe("sauvegarde_fermer")).toHaveLength(0);
  });

  test("un membre qui n'est pas admin est refusé par le service", async () => {
    await connecter(lucas);
    await expect(exporterClient(ENTREPRISE, contact, {})).rejects.toThrow("L'export est réservé aux admins de l'entreprise.");
    expect(pont.appelsDe("sauvegarde_ouvrir")).toEqual([]);
  });
});
