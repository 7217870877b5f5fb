// The state of the expense note form: its fields (a new car trip starts from the car used last time),
// the mileage preview asked of the service as the distance changes, what stops the note from being
// sent, and saving, sending and deleting.
import { useEffect, useState } from "react";
import { arrondiCents, confirmer, jourIso, lectureMontant, toast, useAction, useContexte } from "../../kit";
import { lireStockage, ecrireStockage } from "../../plateforme/stockageLocal";
import { messageEchec } from "../partages/temps/libelles";
import { apercuKm, enregistrerNote, supprimerNote, type ApercuKm, type ChampsNote } from "./ecritures";
import { lireDistance } from "./modele";
import type { NoteFrais } from "../../donnees/lignes";

const CLE_VOITURE = "vestrio-frais-voiture";
interface Voiture {
  cv: number;
  electrique: boolean;
  vehicule: string;
}

function voitureRetenue(): Voiture {
  try {
    const v = JSON.parse(lireStockage(CLE_VOITURE) ?? "null") as Partial<Voiture> | null;
    if (v && typeof v.cv === "number") return { cv: v.cv, electrique: !!v.electrique, vehicule: String(v.vehicule ?? "") };
  } catch {
    // an unreadable memory is ignored
  }
  return { cv: 5, electrique: false, vehicule: "" };
}

export const chiffres = (t: string) => t.replace(/[^\d.,]/g, "");
export const texteNombre = (n: number | null | undefined) => (n === null || n === undefined ? "" : String(n).replace(".", ","));

/** The first rule a note breaks before it can be sent, or null. */
export function verifierNote(
  type: "depense" | "km",
  v: { km: number; motif: string; depart: string; arrivee: string; montant: number; tva: number },
): string | null {
  if (type === "km") {
    if (!(v.km > 0)) return "Indique les km";
    if (!v.motif.trim()) return "Indique le motif";
    if (!v.depart.trim() || !v.arrivee.trim()) return "Indique le départ et l'arrivée";
    return null;
  }
  if (!(v.montant > 0)) return "Indique le montant";
  if (v.tva > v.montant) return "La TVA dépasse le montant";
  if (!v.motif.trim()) return "Indique le motif";
  return null;
}

export function useSaisieNote(note: NoteFrais | null, typeInitial: "depense" | "km", onFermer: () => void) {
  const { entreprise } = useContexte();
  const voiture = note ? null : voitureRetenue();
  const [type, setType] = useState<"depense" | "km">(note?.type ?? typeInitial);
  const [date, setDate] = useState(note?.date ?? jourIso());
  const [categorie, setCategorie] = useState(note && note.type === "depense" ? note.categorie : "repas");
  const [motif, setMotif] = useState(note?.motif ?? "");
  const [marchand, setMarchand] = useState(note?.marchand ?? "");
  const [montant, setMontant] = useState(texteNombre(note?.type === "depense" ? note.montant_ttc : null));
  const [tva, setTva] = useState(texteNombre(note?.type === "depense" && note.tva ? note.tva : null));
  const [justificatif, setJustificatif] = useState<string | null>(note?.justificatif ?? null);
  const [contact, setContact] = useState<string | null>(note?.contact_id ?? null);
  const [affaire, setAffaire] = useState(note?.affaire ?? "");
  const [depart, setDepart] = useState(note?.depart ?? "");
  const [arrivee, setArrivee] = useState(note?.arrivee ?? "");
  const [km, setKm] = useState(texteNombre(note?.km));
  const [allerRetour, setAllerRetour] = useState(note?.aller_retour ?? false);
  const [cv, setCv] = useState(note?.cv ?? voiture?.cv ?? 5);
  const [electrique, setElectrique] = useState(note?.electrique ?? voiture?.electrique ?? false);
  const [vehicule, setVehicule] = useState(note?.vehicule ?? voiture?.vehicule ?? "");
  const [apercu, setApercu] = useState<ApercuKm | null>(null);
  const { enCours, agir } = useAction(messageEchec);

  const distance = lireDistance(km) * (allerRetour ? 2 : 1);
  useEffect(() => {
    if (type !== "km" || !(distance > 0) || !entreprise) return;
    let actif = true;
    const minuterie = window.setTimeout(() => {
      apercuKm(entreprise.id, date || jourIso(), distance, cv, electrique, note?.id ?? null).then(
        (r) => {
          if (actif) setApercu(r);
        },
        () => {
          if (actif) setApercu(null);
        },
      );
    }, 300);
    return () => {
      actif = false;
      window.clearTimeout(minuterie);
    };
  }, [type, distance, cv, electrique, date, entreprise, note?.id]);
  const apercuVisible = type === "km" && distance > 0 ? apercu : null;

  const lectureTtc = lectureMontant(montant, "Montant TTC");
  const lectureTva = lectureMontant(tva, "TVA");
  const illisible = type === "depense" ? lectureTtc.erreur || lectureTva.erreur : "";
  const valeurs = { km: lireDistance(km), motif, depart, arrivee, montant: lectureTtc.montant, tva: lectureTva.montant };
  const probleme = illisible || verifierNote(type, valeurs);
  const refusee = note?.statut === "refusee";
  const titre = note
    ? refusee
      ? "Corriger la note"
      : "Note de frais"
    : type === "km"
      ? "Nouveau trajet en voiture"
      : "Nouvelle note de frais";

  const enregistrer = async (envoyer: boolean) => {
    if (!entreprise) return;
    if (illisible) return toast(illisible);
    if (!envoyer && type === "km" && !(valeurs.km > 0)) return toast("Indique au moins les km");
    if (envoyer && probleme) return toast(probleme);
    if (
      envoyer &&
      type === "depense" &&
      !justificatif &&
      !(await confirmer("Pas de ticket joint : la personne qui valide risque de refuser. Envoyer quand même ?"))
    )
      return;
    const champs: ChampsNote = {
      type,
      date: date || jourIso(),
      categorie: type === "km" ? "km" : categorie,
      motif: motif.trim(),
      marchand: type === "km" ? "" : marchand.trim(),
      montant_ttc: type === "km" ? (apercuVisible?.montant ?? 0) : arrondiCents(valeurs.montant),
      tva: type === "km" ? 0 : arrondiCents(valeurs.tva),
      justificatif: type === "km" ? null : justificatif,
      contact_id: contact,
      affaire: affaire.trim(),
      depart: type === "km" ? depart.trim() : "",
      arrivee: type === "km" ? arrivee.trim() : "",
      km: type === "km" ? valeurs.km : null,
      aller_retour: type === "km" && allerRetour,
      cv: type === "km" ? cv : null,
      electrique: type === "km" && electrique,
      vehicule: type === "km" ? vehicule.trim() : "",
      statut: envoyer ? "envoyee" : refusee ? "refusee" : "brouillon",
    };
    const enregistree = await agir(
      async () => {
        await enregistrerNote(entreprise.id, note, champs);
        if (type === "km") ecrireStockage(CLE_VOITURE, JSON.stringify({ cv, electrique, vehicule: vehicule.trim() }));
      },
      envoyer ? "Note envoyée pour validation" : "Brouillon enregistré",
    );
    if (enregistree) onFermer();
  };
  const effacer = async () => {
    if (!note || !(await confirmer("Supprimer cette note de frais ?"))) return;
    try {
      await supprimerNote(note);
      onFermer();
    } catch (e) {
      toast(messageEchec(e));
    }
  };

  return {
    type,
    setType,
    date,
    setDate,
    categorie,
    setCategorie,
    motif,
    setMotif,
    marchand,
    setMarchand,
    montant,
    setMontant,
    tva,
    setTva,
    justificatif,
    setJustificatif,
    contact,
    setContact,
    affaire,
    setAffaire,
    depart,
    setDepart,
    arrivee,
    setArrivee,
    km,
    setKm,
    allerRetour,
    setAllerRetour,
    cv,
    setCv,
    electrique,
    setElectrique,
    vehicule,
    setVehicule,
    distance,
    apercuVisible,
    lectureTtc,
    lectureTva,
    probleme,
    refusee,
    titre,
    enCours,
    enregistrer,
    effacer,
  };
}
