// The form of an expense note or a car trip: drafts, sending, the mileage preview. Its state and
// actions are `useSaisieNote`'s; this module lays them out.
import { Bouton, Champ, Modale, formaterEuros } from "../../kit";
import { CATEGORIES_FRAIS, PUISSANCES_FISCALES } from "./modele";
import { TicketJoint } from "./TicketJoint";
import type { DonneesFrais } from "./useFrais";
import { chiffres, texteNombre, useSaisieNote } from "./useSaisieNote";
import styles from "./frais.module.css";
import type { NoteFrais } from "../../donnees/lignes";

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
  const {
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
  } = useSaisieNote(note, typeInitial, onFermer);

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
                  <span className="doux">
                    {`${texteNombre(distance)} km · ` +
                      `${apercuVisible.libelle}` +
                      (Number(apercuVisible.cumul_avant)
                        ? ` · après ${texteNombre(Number(apercuVisible.cumul_avant))} km déjà déclarés cette année`
                        : "")}
                  </span>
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
              <Champ label="Montant TTC (€)" aide={lectureTtc.erreur && <span className="ton-rouge">{lectureTtc.erreur}</span>}>
                <input value={montant} inputMode="decimal" onChange={(e) => setMontant(chiffres(e.target.value))} />
              </Champ>
              <Champ
                label="Dont TVA (€)"
                aide={
                  lectureTva.erreur ? (
                    <span className="ton-rouge">{lectureTva.erreur}</span>
                  ) : (
                    "Écrite sur le ticket. Laisse vide s'il n'y en a pas."
                  )
                }
              >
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
