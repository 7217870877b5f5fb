// One customer's data export against the local stand-in: every record of the contact, as JSON and
// CSV, and its documents' stored files go into the archive session the shell is asked for.
import { afterEach, beforeEach, describe, expect, inject, test } from "vitest";
import { base } from "../../../donnees/base";
import { SEAU } from "../../../donnees/constantes";
import { installerPontFactice, retirerPont, type PontFactice } from "../../../tests/pontFactice";
import { exporterClient } from "./exportClient";
import type { Contact } from "../../../donnees/lignes";

const { entreprise: FIRME, admin: camille } = inject("service");
const ENTREPRISE = { id: FIRME, slug: "essai" };

let pont: PontFactice;
let contact: Contact;

beforeEach(async () => {
  pont = installerPontFactice((appel) => {
    if (appel.nom === "sauvegarde_ouvrir") return "session-1";
    if (appel.nom === "sauvegarde_fermer") return { chemin: "/tmp/x.zip", nom: "x.zip", taille: 1 };
    return (appel.args as { nom?: string })?.nom ?? (appel.entetes?.nom && decodeURIComponent(appel.entetes.nom));
  });
  const { error } = await base.auth.signInWithPassword({ email: camille.email, password: camille.motDePasse });
  if (error) throw error;
  const { data } = await base.from("contacts").insert({ entreprise_id: FIRME, nom: "Export Léa", email: "lea@ex.fr" }).select().single();
  contact = data as Contact;
});

afterEach(async () => {
  retirerPont();
  await base.from("documents").delete().eq("contact_id", contact.id);
  await base.from("factures").delete().eq("contact_id", contact.id);
  await base.from("contacts").delete().eq("id", contact.id);
  await base.auth.signOut();
});

const noms = (nom: string) => pont.appelsDe(nom).map((a) => (a.args as { nom?: string })?.nom ?? decodeURIComponent(a.entetes?.nom ?? ""));

describe("export des données d'un client", () => {
  test("chaque table du contact en JSON et CSV, puis les fichiers de ses documents", async () => {
    const objet = `${FIRME}/documents/${contact.id}/vaccins.pdf`;
    expect((await base.storage.from(SEAU).upload(objet, new TextEncoder().encode("%PDF-1.4 essai"), { upsert: true })).error).toBeNull();
    await base.from("contact_notes").insert({ entreprise_id: FIRME, contact_id: contact.id, texte: "Allergique au pollen" });
    await base.from("documents").insert([
      { entreprise_id: FIRME, contact_id: contact.id, nom: "Vaccins.pdf", dossier: "Clients", chemin: objet },
      { entreprise_id: FIRME, contact_id: contact.id, nom: "Vaccins.pdf", dossier: "Clients", chemin: objet },
    ]);
    await base.from("factures").insert({ entreprise_id: FIRME, type: "devis", numero: "", contact_id: contact.id, total_ttc: 120, objet: "Séance" });

    const etapes: string[] = [];
    await exporterClient(contact, ENTREPRISE, "/tmp/Donnees-Export-Léa.zip", (e) => etapes.push(e));

    expect(etapes).toEqual(["contact", "notes", "factures", "rendez-vous", "documents", "achats", "Écriture"]);
    expect(pont.appelsDe("sauvegarde_ouvrir").map((a) => a.args)).toEqual([{ slug: "essai", nom: "Donnees-Export-Léa.zip", chemin: "/tmp/Donnees-Export-Léa.zip" }]);
    expect(noms("sauvegarde_texte")).toEqual(
      ["contact", "notes", "factures", "rendez-vous", "documents", "achats"].flatMap((t) => [`${t}.json`, `${t}.csv`]),
    );
    const contenu = (nom: string) => (pont.appelsDe("sauvegarde_texte").find((a) => (a.args as { nom: string }).nom === nom)?.args as { contenu: string }).contenu;
    expect(JSON.parse(contenu("notes.json")).map((n: { texte: string }) => n.texte)).toEqual(["Allergique au pollen"]);
    expect(JSON.parse(contenu("factures.json"))).toMatchObject([{ objet: "Séance", total_ttc: 120 }]);
    expect(contenu("contact.csv")).toContain('"Export Léa"');
    expect(noms("sauvegarde_ajouter")).toEqual(["documents/Vaccins.pdf", "documents/2-Vaccins.pdf"]);
    expect(new TextDecoder().decode(pont.appelsDe("sauvegarde_ajouter")[0].octets)).toBe("%PDF-1.4 essai");
    expect(pont.appelsDe("sauvegarde_fermer")).toHaveLength(1);
    expect(pont.appelsDe("sauvegarde_annuler")).toHaveLength(0);
    await base.storage.from(SEAU).remove([objet]);
  });

  test("un fichier introuvable abandonne l'archive commencée", async () => {
    await base.from("documents").insert({ entreprise_id: FIRME, contact_id: contact.id, nom: "Perdu.pdf", chemin: `${FIRME}/documents/absent.pdf` });
    await expect(exporterClient(contact, ENTREPRISE, "/tmp/x.zip", () => {})).rejects.toThrow();
    expect(pont.appelsDe("sauvegarde_annuler").map((a) => a.args)).toEqual([{ id: "session-1" }]);
    expect(pont.appelsDe("sauvegarde_fermer")).toHaveLength(0);
  });
});
