// The one dialog that imports a spreadsheet export: pick or drop a file, check the columns and the
// duplicates on a preview, import, then see what was added, updated and left out.
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { Badge, Bouton, Modale, texteCompte, toast, useAction } from "../../kit";
import { commandesNatives } from "../../donnees/commandesNatives";
import { exporterCsv } from "../../pdf/csv";
import { ecouterGlisserDeposer, nomDuChemin } from "../../plateforme/glisserDeposer";
import {
  associerColonnes,
  decompter,
  type ChampImport,
  type Correspondance,
  type LigneImport,
  type RegleDoublon,
  type ResultatImport,
} from "./importCsv/correspondance";
import { decoderFichier, lireCsv } from "./importCsv/lecture";
import styles from "./importCsv/importCsv.module.css";

export interface ProprietesImportCsv {
  titre: string;
  champs: ChampImport[];
  modele: { nom: string; lignes: string[][] };
  doublon?: RegleDoublon;
  onImporter: (lignes: LigneImport[], majExistants: boolean) => Promise<ResultatImport>;
  onFermer: () => void;
  unite: [string, string];
}

interface FichierCharge {
  nom: string;
  lignes: string[][];
}

const EXTENSION = /\.(csv|txt|tsv)$/i;
const APERCU = 5;

export function ImportCsv({ titre, champs, modele, doublon, onImporter, onFermer, unite }: ProprietesImportCsv) {
  const [fichier, setFichier] = useState<FichierCharge | null>(null);
  const [correspondance, setCorrespondance] = useState<Correspondance>({});
  const [survol, setSurvol] = useState(false);
  const [majExistants, setMajExistants] = useState(true);
  const { enCours, agir } = useAction();
  const [resultat, setResultat] = useState<ResultatImport | null>(null);
  const selecteur = useRef<HTMLInputElement>(null);

  const decompte = useMemo(
    () => (fichier ? decompter(fichier.lignes, champs, correspondance, doublon) : null),
    [fichier, champs, correspondance, doublon],
  );

  const charger = useCallback(
    async (nom: string, contenu: () => Promise<Blob>) => {
      if (!EXTENSION.test(nom)) {
        toast("Choisis un fichier .csv (dans Excel : Enregistrer sous › CSV).");
        return;
      }
      try {
        const lignes = lireCsv(await decoderFichier(await contenu()));
        if (lignes.length < 2) {
          toast("Ce fichier est vide ou n'a qu'une ligne d'en-tête.");
          return;
        }
        setFichier({ nom, lignes });
        setCorrespondance(associerColonnes(champs, lignes[0]));
      } catch (e) {
        toast(e instanceof Error ? e.message : String(e));
      }
    },
    [champs],
  );

  function deposer(e: DragEvent) {
    e.preventDefault();
    setSurvol(false);
    const f = e.dataTransfer.files[0];
    if (f) void charger(f.name, async () => f);
  }

  const enAttente = fichier === null && resultat === null;
  // Files dropped from another program come through the shell, as local paths.
  useEffect(() => {
    if (!enAttente) return;
    return ecouterGlisserDeposer(({ type, chemins }) => {
      if (type === "entree" || type === "survol") setSurvol(true);
      else setSurvol(false);
      const chemin = chemins[0];
      if (type === "depot" && chemin) void charger(nomDuChemin(chemin), () => commandesNatives.lireFichier(chemin));
    });
  }, [enAttente, charger]);

  async function importer() {
    if (!decompte) return;
    await agir(async () => {
      const r = await onImporter(decompte.aImporter, majExistants);
      setResultat({ ...r, ignores: r.ignores + decompte.lignes.length - decompte.valides.length + decompte.repetes });
    });
  }

  if (resultat) {
    return (
      <Modale
        titre={titre}
        onFermer={onFermer}
        large
        pied={
          <Bouton variante="principal" onClick={onFermer}>
            Terminé
          </Bouton>
        }
      >
        <div className={styles.importResultat}>
          <span aria-hidden="true">✓</span>
          <h3>Import terminé</h3>
          <p>{texteCompte(resultat.ajoutes, "ajouté")}</p>
          <p>{resultat.maj} mis à jour</p>
          <p>{texteCompte(resultat.ignores, "ignoré")}</p>
        </div>
      </Modale>
    );
  }

  if (!fichier || !decompte) {
    return (
      <Modale
        titre={titre}
        onFermer={onFermer}
        large
        pied={
          <>
            <Bouton variante="discret" onClick={() => void exporterCsv(modele.nom, modele.lignes).catch(() => null)}>
              Télécharger un modèle
            </Bouton>
            <Bouton onClick={onFermer}>Annuler</Bouton>
          </>
        }
      >
        <div
          className={survol ? `${styles.importZone} ${styles.survol}` : styles.importZone}
          role="button"
          tabIndex={0}
          onClick={() => selecteur.current?.click()}
          onDragOver={(e) => {
            e.preventDefault();
            setSurvol(true);
          }}
          onDragLeave={() => setSurvol(false)}
          onDrop={deposer}
        >
          <strong>Glisse ton fichier CSV ici</strong>
          <span>ou clique pour le choisir · export Excel, Google Sheets ou Shopify</span>
          <input
            ref={selecteur}
            type="file"
            hidden
            data-testid="choix-fichier"
            accept=".csv,.txt,.tsv,text/csv"
            onChange={(e) => {
              const f = e.target.files?.[0];
              e.target.value = "";
              if (f) void charger(f.name, async () => f);
            }}
          />
        </div>
      </Modale>
    );
  }

  const entetes = fichier.lignes[0];
  const colonnesVues = champs.filter((c) => correspondance[c.id] !== undefined);
  const doublons = decompte.existants + decompte.repetes;
  const invalides = decompte.lignes.length - decompte.valides.length;
  const obligatoires = champs.filter((c) => c.obligatoire);
  const desactive = enCours || decompte.manquants.length > 0 || decompte.valides.length === 0 || (decompte.nouveaux === 0 && !majExistants);
  const exemple = (colonne: number) =>
    fichier.lignes
      .slice(1)
      .map((l) => l[colonne] ?? "")
      .find((c) => c !== "") ?? "—";
  const texteLignes = (n: number) => texteCompte(n, unite[0], unite[1]);

  return (
    <Modale
      titre={titre}
      onFermer={onFermer}
      large
      pied={
        <>
          <Bouton variante="discret" onClick={() => setFichier(null)}>
            Changer de fichier
          </Bouton>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={desactive} onClick={() => void importer()}>
            {enCours
              ? "Import en cours…"
              : `Importer ` +
                `${texteLignes(decompte.nouveaux)}` +
                `${majExistants && decompte.existants > 0 ? ` · mettre à jour ${decompte.existants}` : ""}`}
          </Bouton>
        </>
      }
    >
      <div className={styles.importFichier}>
        <strong>{fichier.nom}</strong> <Badge>CSV</Badge>
        <span>{`${texteLignes(decompte.lignes.length)} · ${entetes.length} colonnes`}</span>
        {doublon && doublons > 0 && <Badge ton="orange">{`${texteCompte(doublons, "doublon")} (${doublon.nom})`}</Badge>}
      </div>
      <div className={styles.importChamps}>
        {champs.map((champ) => {
          const colonne = correspondance[champ.id];
          return (
            <label key={champ.id}>
              <span>
                {champ.nom}
                {champ.obligatoire ? " *" : ""}
              </span>
              <select
                value={colonne ?? ""}
                onChange={(e) =>
                  setCorrespondance({ ...correspondance, [champ.id]: e.target.value === "" ? undefined : Number(e.target.value) })
                }
              >
                <option value="">— Ne pas importer —</option>
                {entetes.map((h, i) => (
                  <option key={i} value={i}>
                    {h || `Colonne ${i + 1}`}
                  </option>
                ))}
              </select>
              <small>{colonne === undefined ? "pas importé" : `ex. ${exemple(colonne)}`}</small>
            </label>
          );
        })}
      </div>
      {decompte.manquants.length > 0 && (
        <p className={styles.importManquants}>{`Choisis la colonne pour : ${decompte.manquants.map((c) => c.nom).join(", ")}.`}</p>
      )}
      <h4 className={styles.importTitre}>
        Aperçu <small>les 5 premières lignes</small>
      </h4>
      <div className={styles.importDefilement}>
        <table className={styles.importApercu}>
          <thead>
            <tr>
              {colonnesVues.map((c) => (
                <th key={c.id}>{c.nom}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {decompte.lignes.slice(0, APERCU).map((ligne, i) => (
              <tr key={i}>
                {colonnesVues.map((c) => (
                  <td key={c.id} title={ligne[c.id] || undefined}>
                    {ligne[c.id] || "—"}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {doublon && decompte.existants > 0 && (
        <div className={styles.importChoix} role="radiogroup">
          <Bouton variante={majExistants ? "principal" : "normal"} aria-pressed={majExistants} onClick={() => setMajExistants(true)}>
            {decompte.existants === 1 ? "Mettre à jour celui déjà présent" : `Mettre à jour les ${decompte.existants} déjà présents`}
          </Bouton>
          <Bouton variante={majExistants ? "normal" : "principal"} aria-pressed={!majExistants} onClick={() => setMajExistants(false)}>
            Les ignorer
          </Bouton>
        </div>
      )}
      {invalides > 0 && (
        <p className={styles.importInvalides}>
          {`${texteCompte(invalides, "ligne")} sans ${obligatoires.map((c) => c.nom.toLowerCase()).join(" ni ")} : ` +
            `${invalides > 1 ? "ignorées" : "ignorée"}.`}
        </p>
      )}
    </Modale>
  );
}
