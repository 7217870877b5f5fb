// The form of an expense note or a car trip: drafts, sending, the mileage preview.
import { useEffect, useState } from "react";
import { Bouton, Champ, Modale, arrondiCents, confirmer, formaterEuros, jourIso, toast, useContexte } from "../../kit";
import { lireStockage, ecrireStockage } from "../../plateforme/stockageLocal";
import { messageEchec } from "../temps/libelles";
import { apercuKm, enregistrerNote, supprimerNote, type ApercuKm, type ChampsNote } from "./ecritures";
import { CATEGORIES_FRAIS, PUISSANCES_FISCALES, lireMontant, type NoteFrais } from "./modele";
import { TicketJoint } from "./TicketJoint";
import type { DonneesFrais } from "./useFrais";
import styles from "./frais.module.css";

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

const chiffres = (t: string) => t.replace(/[^\d.,]/g, "");
const texteNombre = (n: number | null | undefined) => (n === null || n === undefined ? "" : String(n).replace(".", ","));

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

export function FormulaireNote({
  f,
  note,
  typeInitial,
  onFermer,
}: {
  f: DonneesFrais;
  note: NoteFrais | null;
  typeInitial: "depense" | "km";
  onFermer: () => void;
}) {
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
  const [enCours, setEnCours] = useState(false);

  const distance = lireMontant(km) * (allerRetour ? 2 : 1);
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

  const valeurs = { km: lireMontant(km), motif, depart, arrivee, montant: lireMontant(montant), tva: lireMontant(tva) };
  const probleme = verifierNote(type, valeurs);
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
    setEnCours(true);
    try {
      await enregistrerNote(entreprise.id, note, champs);
      if (type === "km") ecrireStockage(CLE_VOITURE, JSON.stringify({ cv, electrique, vehicule: vehicule.trim() }));
      toast(envoyer ? "Note envoyée pour validation" : "Brouillon enregistré");
      onFermer();
    } catch (e) {
      toast(messageEchec(e));
    } finally {
      setEnCours(false);
    }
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

  return (
    <Modale
      titre={titre}
      onFermer={onFermer}
      large
      pied={
        <>
          {note && (note.statut === "brouillon" || refusee) && (
            <Bouton variante="danger" onClick={() => void effacer()}>
              Supprimer
            </Bouton>
          )}
          <Bouton disabled={enCours} onClick={() => void enregistrer(false)}>
            {note?.statut === "envoyee" ? "Repasser en brouillon" : "Enregistrer en brouillon"}
          </Bouton>
          <Bouton
            variante="principal"
            disabled={enCours || probleme !== null}
            title={probleme ?? undefined}
            onClick={() => void enregistrer(true)}
          >
            {refusee ? "Renvoyer" : "Envoyer pour validation"}
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaire}>
        {refusee && <p className={styles.refus}>Refusée : {note?.refus_motif}</p>}
        {!note && (
          <div className={styles.choix} role="radiogroup">
            <Bouton variante={type === "depense" ? "principal" : "normal"} onClick={() => setType("depense")}>
              Une dépense (ticket)
            </Bouton>
            <Bouton variante={type === "km" ? "principal" : "normal"} onClick={() => setType("km")}>
              Un trajet avec ma voiture
            </Bouton>
          </div>
        )}
        {type === "km" ? (
          <>
            <div className={styles.duo}>
              <Champ label="Départ">
                <input value={depart} maxLength={200} onChange={(e) => setDepart(e.target.value)} />
              </Champ>
              <Champ label="Arrivée">
                <input value={arrivee} maxLength={200} onChange={(e) => setArrivee(e.target.value)} />
              </Champ>
              <Champ label="Km (trajet simple)" aide="Regarde sur ton GPS ou une carte.">
                <input value={km} inputMode="decimal" onChange={(e) => setKm(chiffres(e.target.value))} />
              </Champ>
              <Champ label="Puissance fiscale" aide="Case P.6 de la carte grise.">
                <select value={cv} onChange={(e) => setCv(Number(e.target.value))}>
                  {PUISSANCES_FISCALES.map(([v, nom]) => (
                    <option key={v} value={v}>
                      {nom}
                    </option>
                  ))}
                </select>
              </Champ>
              <Champ label="Date">
                <input type="date" value={date} onChange={(e) => setDate(e.target.value)} />
              </Champ>
              <Champ label="Voiture (facultatif)">
                <input value={vehicule} maxLength={120} onChange={(e) => setVehicule(e.target.value)} />
              </Champ>
            </div>
            <label>
              <input type="checkbox" checked={allerRetour} onChange={(e) => setAllerRetour(e.target.checked)} /> Aller-retour (km × 2)
            </label>
            <label>
              <input type="checkbox" checked={electrique} onChange={(e) => setElectrique(e.target.checked)} /> Voiture 100 % électrique (+20
              %)
            </label>
            <p className={styles.apercu}>
              {apercuVisible ? (
                <>
                  <strong>Indemnité {formaterEuros(apercuVisible.montant)}</strong>{" "}
                  <span className="doux">{`${texteNombre(distance)} km · ${apercuVisible.libelle}${Number(apercuVisible.cumul_avant) ? ` · après ${texteNombre(Number(apercuVisible.cumul_avant))} km déjà déclarés cette année` : ""}`}</span>
                </>
              ) : (
                "Indique les km : le montant se calcule avec le barème officiel."
              )}
            </p>
          </>
        ) : (
          <>
            <Champ
              label="Ticket ou facture"
              aide="Photo ou PDF. Il reste dans ton dossier privé ; la personne qui valide et le comptable le voient."
            >
              <TicketJoint chemin={justificatif} onChange={setJustificatif} />
            </Champ>
            <div className={styles.duo}>
              <Champ label="Montant TTC (€)">
                <input value={montant} inputMode="decimal" onChange={(e) => setMontant(chiffres(e.target.value))} />
              </Champ>
              <Champ label="Dont TVA (€)" aide="Écrite sur le ticket. Laisse vide s'il n'y en a pas.">
                <input value={tva} inputMode="decimal" onChange={(e) => setTva(chiffres(e.target.value))} />
              </Champ>
              <Champ label="Date">
                <input type="date" value={date} onChange={(e) => setDate(e.target.value)} />
              </Champ>
              <Champ label="Catégorie">
                <select value={categorie} onChange={(e) => setCategorie(e.target.value)}>
                  {Object.entries(CATEGORIES_FRAIS).map(([id, nom]) => (
                    <option key={id} value={id}>
                      {nom}
                    </option>
                  ))}
                </select>
              </Champ>
            </div>
            <Champ label="Où (commerçant)">
              <input value={marchand} maxLength={200} onChange={(e) => setMarchand(e.target.value)} />
            </Champ>
          </>
        )}
        <Champ label="Motif">
          <input value={motif} maxLength={300} onChange={(e) => setMotif(e.target.value)} />
        </Champ>
        <div className={styles.duo}>
          <Champ label="Client lié (facultatif)">
            <select value={contact ?? ""} onChange={(e) => setContact(e.target.value || null)}>
              <option value="">Aucun</option>
              {f.contacts.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.nom || c.societe}
                </option>
              ))}
            </select>
          </Champ>
          <Champ label="Affaire (facultatif)">
            <input value={affaire} maxLength={200} onChange={(e) => setAffaire(e.target.value)} />
          </Champ>
        </div>
      </div>
    </Modale>
  );
}
