// The form of a saved segment: name, contact type, purchase filter and tags, with the number of
// contacts the filter matches now.
import { useMemo, useState } from "react";
import { Bouton, Champ, confirmer, Modale, SegmentPeriode, texteCompte, useAction, useContexte } from "../../kit";
import { useComptesSource } from "../../donnees/sourceTableau";
import { conditionSegment, FILTRES_ACHATS, TYPES_CONTACT } from "./modele";
import { enregistrerSegment, supprimerSegment } from "./ecritures";
import { GroupeChamps } from "./GroupeChamps";
import { sourceContacts } from "./synthese";
import styles from "./contacts.module.css";
import type { FiltreSegment, Segment } from "../../donnees/lignes";

export interface ProprietesEditeurSegment {
  /** The segment being changed, or null for a new one. */
  segment: Segment | null;
  filtreInitial?: FiltreSegment;
  entrepriseId: string;
  etiquettes: string[];
  maintenant: number;
  onFermer: () => void;
  /** After saving, with the segment's id. */
  onEnregistre: (id: string) => void;
  onSupprime: () => void;
}

const TOUS_TYPES = "";

/** The stored filter: only the conditions that are set. */
function filtreStocke(type: string, etiquettes: string[], achats: string): FiltreSegment {
  return {
    ...(type ? { type } : {}),
    ...(etiquettes.length > 0 ? { etiquettes } : {}),
    ...(achats ? { achats } : {}),
  };
}

export function EditeurSegment({
  segment,
  filtreInitial,
  entrepriseId,
  etiquettes,
  maintenant,
  onFermer,
  onEnregistre,
  onSupprime,
}: ProprietesEditeurSegment) {
  const { entreprise } = useContexte();
  const depart = segment?.filtre ?? filtreInitial ?? {};
  const [nom, setNom] = useState(segment?.nom ?? "");
  const [type, setType] = useState(depart.type ?? TOUS_TYPES);
  const [choisies, setChoisies] = useState<string[]>(depart.etiquettes ?? []);
  const [achats, setAchats] = useState(depart.achats ?? "");
  const { enCours, agir } = useAction();

  const filtre = filtreStocke(type, choisies, achats);
  const tous = useMemo(() => sourceContacts(entrepriseId), [entrepriseId]);
  const n = useComptesSource(tous, [conditionSegment(filtre, maintenant)]).comptes[0] ?? 0;
  const basculer = (t: string) => setChoisies((avant) => (avant.includes(t) ? avant.filter((x) => x !== t) : [...avant, t]));

  const enregistrer = async () => {
    if (!entreprise || nom.trim() === "") return;
    await agir(async () => {
      onEnregistre(await enregistrerSegment(segment, nom, filtre, entreprise.id));
      onFermer();
    });
  };

  const effacer = async () => {
    if (!segment || !(await confirmer(`Supprimer le segment « ${segment.nom} » ? (Les clients ne sont pas touchés.)`))) return;
    await agir(async () => {
      await supprimerSegment(segment.id);
      onSupprime();
      onFermer();
    });
  };

  return (
    <Modale
      titre={segment ? `Segment « ${segment.nom} »` : "Nouveau segment"}
      onFermer={onFermer}
      pied={
        <>
          {segment && (
            <Bouton variante="danger" disabled={enCours} onClick={() => void effacer()}>
              Supprimer
            </Bouton>
          )}
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours || nom.trim() === ""} onClick={() => void enregistrer()}>
            {`Enregistrer · ${texteCompte(n, "contact")}`}
          </Bouton>
        </>
      }
    >
      <div className={styles.formulaireContact}>
        <Champ label="Nom du segment">
          <input autoFocus placeholder="Ex. : Clients VIP à relancer" value={nom} onChange={(e) => setNom(e.target.value)} />
        </Champ>
        <GroupeChamps label="Type de contact">
          <SegmentPeriode valeur={type} options={[{ id: TOUS_TYPES, nom: "Tous" }, ...TYPES_CONTACT]} onChange={setType} />
        </GroupeChamps>
        <Champ label="Achats">
          <select value={achats} onChange={(e) => setAchats(e.target.value)}>
            {FILTRES_ACHATS.map((f) => (
              <option key={f.id} value={f.id}>
                {f.nom}
              </option>
            ))}
          </select>
        </Champ>
        <GroupeChamps
          label="Avec une de ces étiquettes"
          aide={
            etiquettes.length > 0
              ? "Aucune choisie = toutes les étiquettes."
              : "Ajoute des étiquettes depuis la fiche d'un client pour pouvoir filtrer dessus."
          }
        >
          {etiquettes.length > 0 && (
            <span className={styles.pucesEtiquettes}>
              {etiquettes.map((t) => (
                <button
                  key={t}
                  type="button"
                  className={choisies.includes(t) ? "puce actif" : "puce"}
                  aria-pressed={choisies.includes(t)}
                  onClick={() => basculer(t)}
                >
                  {t}
                </button>
              ))}
            </span>
          )}
        </GroupeChamps>
      </div>
    </Modale>
  );
}
