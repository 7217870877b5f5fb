import "../../../tests/fuseauParis";
import { describe, expect, it } from "vitest";
import {
  DEFAUTS_RAPPELS,
  estPortable,
  type ContactRappel,
  etatRappel,
  heuresAvant,
  heureTexte,
  lienRdv,
  messageMail,
  messageSms,
  prenomDe,
  remplirRappel,
  resumeReglages,
  telephoneInternational,
} from "./modele";
import type { EnvoiRappel } from "../../../donnees/lignes";

const rdv = { debut: new Date(2027, 1, 2, 9).toISOString(), lieu: "", rappel_jeton: "abc" };
const firme = { nom: "Pelvarin", adresse: "" };
const client: Partial<ContactRappel> = { id: "c", nom: "Jeanne Roux", email: "j@exemple.test", jeton_messages: "tok" };

describe("reminder texts", () => {
  it("takes the first name, or the whole name behind a title, or a one-word name", () => {
    const cas: [string, string][] = [
      ["Jeanne Roux", "Jeanne"],
      ["Mme Dupont", "Mme Dupont"],
      ["M. Dupont", "M. Dupont"],
      ["Dr Martin", "Dr Martin"],
      ["Famille Roux", "Famille Roux"],
      ["Roux", "Roux"],
      ["Mr", "Mr"],
      ["Drew Barrymore", "Drew"],
      [" Léa ", "Léa"],
    ];
    for (const [nom, attendu] of cas) expect(prenomDe(nom), nom).toBe(attendu);
  });

  it("writes hours without leading zero and minutes when not round, in Paris time", () => {
    expect(heureTexte(new Date(2027, 1, 2, 9))).toBe("9 h");
    expect(heureTexte(new Date(2027, 1, 2, 14, 30))).toBe("14 h 30");
    expect(heureTexte("2027-07-01T07:05:00Z")).toBe("9 h 05");
  });

  it("drops the place lines when there is no place, appends links when the template has none, keeps them out of the subject", () => {
    const { objet, texte } = messageMail({ objet: "", texte: "" }, rdv, client, firme);
    expect(objet).toBe("Rappel : votre rendez-vous le mardi 2 février à 9 h");
    expect(texte).not.toContain("Adresse");
    expect(texte).toContain(`Je confirme : ${lienRdv("abc", "oui")}\nJe dois annuler : ${lienRdv("abc", "non")}`);
    expect(texte).toMatch(/—\nPelvarin\nPour ne plus recevoir nos messages : .*\/functions\/v1\/desinscription\?t=tok$/);
    const sansLiens = remplirRappel("Bonjour {prenom}, à {heure}.", { rdv, client, entreprise: firme });
    expect(sansLiens).toBe(`Bonjour Jeanne, à 9 h.\n\nJe confirme : ${lienRdv("abc", "oui")}\nJe dois annuler : ${lienRdv("abc", "non")}`);
    const avecLieu = remplirRappel("A\n\n\n\nLieu : {lieu}", {
      rdv: { ...rdv, rappel_jeton: null },
      client,
      entreprise: { nom: "P", adresse: "1 rue\n75000 Paris" },
    });
    expect(avecLieu).toBe("A\n\nLieu : 1 rue, 75000 Paris");
    expect(messageSms({ sms_texte: "" }, rdv, client, firme)).toBe(
      `Pelvarin : rappel de votre rendez-vous le mardi 2 février à 9 ` +
        `h.\n${lienRdv("abc", "oui").replace(/^/, "Je confirme : ")}\nJe dois annuler : ${lienRdv("abc", "non")}`,
    );
  });

  it("makes a French mobile international and tells landlines apart", () => {
    expect(telephoneInternational("06 12 34 56 78")).toBe("+33612345678");
    expect(telephoneInternational("+33 7 12 34 56 78")).toBe("+33712345678");
    expect(telephoneInternational("01 23 45 67 89")).toBe("0123456789");
    expect([estPortable("06 12 34 56 78"), estPortable("+33712345678"), estPortable("01 23 45 67 89"), estPortable("")]).toEqual([
      true,
      true,
      false,
      false,
    ]);
  });
});

describe("reminder settings", () => {
  it("sums the settings up and reads the hours before", () => {
    expect(resumeReglages(DEFAUTS_RAPPELS)).toBe("Désactivés : aucun rappel ne part tout seul");
    expect(resumeReglages({ ...DEFAUTS_RAPPELS, actif: true, veille: false })).toBe("Activés, mais aucun moment choisi");
    expect(resumeReglages({ ...DEFAUTS_RAPPELS, actif: true, avant: true, avant_heures: 3 })).toBe(
      "Un e-mail la veille à 18 h et 3 h avant, avec « Je confirme » / « Je dois annuler »",
    );
    expect(["0", "abc", "72", "2,6", "", "-3"].map(heuresAvant)).toEqual([1, 1, 48, 3, 1, 1]);
  });
});

describe("the reminder state of an appointment", () => {
  const maintenant = new Date(2027, 1, 1, 10);
  const ligne = (champs: Partial<EnvoiRappel>): EnvoiRappel => ({
    id: "l",
    evenement_id: "r",
    contact_id: "c",
    type: "veille",
    canal: "mail",
    destinataire: "",
    objet: "",
    texte: "",
    statut: "envoye",
    auto: true,
    par: null,
    erreur: null,
    envoye_le: "2027-02-01T17:00:00Z",
    created_at: "2027-02-01T17:00:00Z",
    ...champs,
  });
  const actifs = { ...DEFAUTS_RAPPELS, actif: true };
  type Rdv = Parameters<typeof etatRappel>[0];
  const r: Rdv = { debut: new Date(2027, 1, 2, 9).toISOString(), statut: "prevu", rappel_reponse: null, repetition: null };

  it("reads the first rule that matches, as a table of cases", () => {
    const cas: [string, Partial<Rdv>, EnvoiRappel[], typeof actifs | null, Partial<ContactRappel> | null, string, string][] = [
      [
        "confirmed after a reminder",
        { rappel_reponse: "confirme" },
        [ligne({})],
        actifs,
        client,
        "reponse_oui",
        "Rappel envoyé le 1 févr. · Confirmé par le client",
      ],
      ["cancelled by the customer", { rappel_reponse: "annule" }, [], actifs, client, "reponse_non", "Annulé par le client"],
      [
        "sent, no answer",
        {},
        [ligne({ canal: "sms", statut: "prepare" })],
        actifs,
        client,
        "envoye",
        "SMS préparé le 1 févr. · pas encore de réponse",
      ],
      [
        "queued",
        {},
        [ligne({ statut: "a_envoyer" })],
        actifs,
        client,
        "attente",
        "Rappel prêt : il part dès que Vestrio est ouvert avec la boîte mail",
      ],
      [
        "refused by the server",
        {},
        [ligne({ statut: "echec", erreur: "550 boîte inconnue" })],
        actifs,
        client,
        "echec",
        "Échec de l'envoi : 550 boîte inconnue",
      ],
      ["no computer open", {}, [ligne({ statut: "expire" })], actifs, client, "echec", "Rappel pas parti (aucun ordinateur ouvert)"],
      [
        "set aside",
        {},
        [ligne({ statut: "ignore", erreur: "Ne veut plus de messages" })],
        actifs,
        client,
        "bloque",
        "Ne veut plus de messages",
      ],
      ["refused messages", {}, [], actifs, { ...client, accepte_messages: false }, "bloque", "Ne veut plus de messages"],
      ["cancelled", { statut: "annule" }, [], actifs, client, "aucun", "Pas de rappel envoyé"],
      ["reminders off", {}, [], { ...actifs, actif: false }, client, "aucun", "Rappels automatiques désactivés"],
      ["no settings", {}, [], null, client, "aucun", "Rappels automatiques désactivés"],
      [
        "repeating",
        { repetition: { freq: "semaine" } },
        [],
        actifs,
        client,
        "aucun",
        "Rendez-vous qui se répète : pas de rappel automatique",
      ],
      ["no e-mail", {}, [], actifs, { ...client, email: null }, "bloque", "Pas d'e-mail : envoie le rappel par SMS"],
      ["planned", {}, [], actifs, client, "prevu", "Rappel prévu aujourd'hui à 18 h"],
      ["no moment ticked", {}, [], { ...actifs, veille: false }, client, "aucun", "Pas de rappel prévu"],
    ];
    for (const [description, rdvChamps, lignes, reglages, contact, id, texte] of cas) {
      const e = etatRappel({ ...r, ...rdvChamps }, lignes, reglages, contact, maintenant);
      expect({ id: e.id, texte: e.texte }, description).toEqual({ id, texte });
    }
    expect(etatRappel(r, [ligne({ statut: "echec" })], actifs, client, maintenant).ton).toBe("rouge");
  });

  it("plans on the service's clock: the eve in Paris days, nothing between 22 h and 7 h", () => {
    const jeudi9h = new Date("2027-02-04T08:00:00Z");
    const mardi = new Date("2027-02-02T10:00:00Z");
    const cas: [string, Partial<typeof actifs>, string][] = [
      ["the eve at 18 h", { veille: true, avant: false }, "Rappel prévu demain à 18 h"],
      ["12 hours before falls at 21 h", { veille: false, avant: true, avant_heures: 12 }, "Rappel prévu demain à 21 h"],
      ["10 hours before falls at 23 h: it waits for 7 h", { veille: false, avant: true, avant_heures: 10 }, "Rappel prévu demain à 7 h"],
      ["3 hours before falls at 6 h: it waits for 7 h", { veille: false, avant: true, avant_heures: 3 }, "Rappel prévu le 4 févr. à 7 h"],
      ["1 hour before falls at 8 h", { veille: false, avant: true, avant_heures: 1 }, "Rappel prévu le 4 févr. à 8 h"],
    ];
    for (const zone of ["Europe/Paris", "America/New_York", "Asia/Tokyo"]) {
      process.env.TZ = zone;
      for (const [description, reglages, texte] of cas) {
        const maintenant = description.includes("23 h") ? new Date("2027-02-03T12:00:00Z") : mardi;
        expect(
          etatRappel({ ...r, debut: jeudi9h.toISOString() }, [], { ...actifs, ...reglages }, client, maintenant).texte,
          `${description}, ${zone}`,
        ).toBe(texte);
      }
    }
    process.env.TZ = "Europe/Paris";
  });
});
