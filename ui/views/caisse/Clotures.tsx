// The closures: the closure dialog with the cash expected and the difference, the list of Z with
// their drawer, the integrity check and the archive of every ticket.
import { useEffect, useState } from "react";
import {
  arrondiCents,
  Badge,
  Bouton,
  Champ,
  dateCourte,
  formaterEuros,
  heureCourte,
  LigneStats,
  lectureMontant,
  MenuActions,
  Modale,
  nombreFr,
  Squelette,
  Tableau,
  texteCompte,
  toast,
  Tiroir,
  useContexte,
  useNomMembre,
  jourIso,
  virgule,
  type Colonne,
  agirAvecToast,
  useAction,
} from "../../kit";
import { exporterCsv } from "../../pdf/csv";
import { ActionsImpression } from "./ActionsTicket";
import { ApercuTicket } from "./ApercuTicket";
import { blocsCloture, lignesArchive, numeroZ, periodeCloture } from "./blocs";
import { montantsParMode } from "./calculs";
import { cloturerCaisse, ticketsArchive, verifierCaisse, type Cloture, type EnCours, type useCaisse, type Verification } from "./donnees";
import { saisieChiffres } from "./Dialogues";
import styles from "./caisse.module.css";

type Caisse = ReturnType<typeof useCaisse>;
const LIBELLES = { jour: "Jour", mois: "Mois", annee: "Année" } as const;
const tickets = (n: number) => `${n} ${n > 1 ? "tickets" : "ticket"}`;

/** The cash expected in the drawer: the float plus every cash amount the service counts since the last day closure. */
export function especesAttendues(fond: number, enCours: EnCours): number {
  return arrondiCents(fond + Number(enCours.especes));
}

/** An amount field of the closure: what it reads, and its French error shown under it. */
function useMontant(initial: string, champ: string) {
  const [texte, setTexte] = useState(initial);
  const lu = lectureMontant(texte, champ);
  const vide = texte.trim() === "";
  const aide = (normale: string) => (lu.erreur ? <span className="ton-rouge">{lu.erreur}</span> : normale);
  return { texte, setTexte, montant: lu.montant, erreur: lu.erreur, vide, aide };
}

type ProprietesCloture = { e: string; caisse: Caisse; onFermer: () => void; onCloture: (c: Cloture) => void };

/** The closure dialog: it counts against the figures of this moment, asked afresh as it opens, and
 *  shows its fields only once the last closure and the figures since are known. */
export function CloturerCaisse(props: ProprietesCloture) {
  const { caisse, onFermer } = props;
  const { rechargerEnCours } = caisse;
  useEffect(() => void rechargerEnCours(), [rechargerEnCours]);
  if (!(caisse.chargeZ && caisse.chargeT)) {
    return (
      <Modale
        titre="Clôturer la caisse"
        onFermer={onFermer}
        pied={
          <>
            <Bouton onClick={onFermer}>Annuler</Bouton>
            <Bouton variante="principal" disabled>
              Clôturer
            </Bouton>
          </>
        }
      >
        <Squelette type="chiffres" lignes={4} />
      </Modale>
    );
  }
  return <FormulaireCloture {...props} />;
}

function FormulaireCloture({ e, caisse, onFermer, onCloture }: ProprietesCloture) {
  const z = caisse.derniereZ;
  const fondInitial = z?.fond_suivant ?? z?.fond;
  const fond = useMontant(fondInitial === null || fondInitial === undefined ? "" : virgule(fondInitial), "Fond de caisse");
  const compte = useMontant("", "Montant compté");
  const suivant = useMontant("", "Montant laissé en caisse");
  const [note, setNote] = useState("");
  const { enCours, agir } = useAction();
  const attendu = especesAttendues(fond.montant, caisse.enCours);
  const lisible = !fond.erreur && !compte.erreur && !suivant.erreur;
  const ecart = compte.vide || compte.erreur ? null : arrondiCents(compte.montant - attendu);
  const n = caisse.enCours.nb_tickets;
  async function valider() {
    const f = fond.vide ? null : fond.montant;
    await agir(async () => {
      const cloture = await cloturerCaisse(e, {
        fond: f,
        compte: compte.vide ? null : compte.montant,
        fond_suivant: suivant.vide ? f : suivant.montant,
        note: note.trim(),
      });
      toast("Caisse clôturée");
      onCloture(cloture);
    });
  }
  return (
    <Modale
      titre="Clôturer la caisse"
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton variante="principal" disabled={enCours || !lisible} onClick={() => void valider()}>
            {enCours ? "Clôture…" : "Clôturer"}
          </Bouton>
        </>
      }
    >
      <div className={styles.resume}>
        <span>{`Depuis ${z ? `la clôture du ${dateCourte(z.fin)} à ${heureCourte(z.fin)}` : "le premier ticket"} · ${tickets(n)}`}</span>
        {montantsParMode(caisse.enCours.par_mode).map((m) => (
          <div key={m.id}>
            <span>{m.nom}</span>
            <span>{formaterEuros(m.montant)}</span>
          </div>
        ))}
        <div>
          <strong>Total TTC</strong>
          <strong>{formaterEuros(Number(caisse.enCours.total_ttc))}</strong>
        </div>
      </div>
      <div className={styles.champs}>
        <Champ label="Fond de caisse ce matin" aide={fond.aide("La monnaie mise dans le tiroir à l'ouverture")}>
          <input
            inputMode="decimal"
            value={fond.texte}
            placeholder="0,00"
            onChange={(ev) => fond.setTexte(saisieChiffres(ev.target.value))}
          />
        </Champ>
        <Champ label="Espèces comptées" aide={compte.aide(`Attendu : ${formaterEuros(attendu)}`)}>
          <input
            autoFocus
            inputMode="decimal"
            value={compte.texte}
            placeholder={`Attendu : ${formaterEuros(attendu)}`}
            onChange={(ev) => compte.setTexte(saisieChiffres(ev.target.value))}
          />
        </Champ>
      </div>
      {ecart !== null && (
        <div className={`${styles.aRendre} ${ecart !== 0 ? styles.rouge : ""}`}>
          <span>{ecart === 0 ? "La caisse est juste" : ecart > 0 ? "Il y a en trop" : "Il manque"}</span>
          <strong>{formaterEuros(Math.abs(ecart))}</strong>
        </div>
      )}
      <div className={styles.champs}>
        <Champ label="Laissé en caisse pour demain" aide={suivant.aide("Facultatif (sinon le même fond)")}>
          <input
            inputMode="decimal"
            value={suivant.texte}
            placeholder={fond.texte || "0,00"}
            onChange={(ev) => suivant.setTexte(saisieChiffres(ev.target.value))}
          />
        </Champ>
        <Champ label="Note" aide="Facultatif">
          <input value={note} placeholder="Ex. 2 € de pourboire" onChange={(ev) => setNote(ev.target.value)} />
        </Champ>
      </div>
      <p className={styles.doux}>
        Une fois clôturée, la journée est figée : ses tickets et ses totaux ne bougent plus. Le mois et l'année se clôturent tout seuls.
      </p>
    </Modale>
  );
}

export function DetailCloture({ cloture, onFermer }: { cloture: Cloture; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const nomMembre = useNomMembre();
  const c = cloture;
  const blocs = entreprise ? blocsCloture(entreprise, c, c.cree_par ? nomMembre(c.cree_par) : undefined) : null;
  return (
    <Tiroir titre={`Clôture ${numeroZ(c.numero)}`} onFermer={onFermer}>
      <div className={styles.detail}>
        <div className={styles.detailTete}>
          <strong>{formaterEuros(c.total_ttc)}</strong>
          {c.type === "jour" &&
            c.ecart !== null &&
            (c.ecart === 0 ? (
              <Badge ton="vert">Caisse juste</Badge>
            ) : (
              <Badge ton="rouge">{`Écart ${c.ecart > 0 ? "+" : ""}${formaterEuros(c.ecart)}`}</Badge>
            ))}
        </div>
        {blocs && <ActionsImpression blocs={blocs} titre={`Clôture ${numeroZ(c.numero)}`} />}
        {blocs && <ApercuTicket blocs={blocs} />}
      </div>
    </Tiroir>
  );
}

const periode = (c: Cloture) => periodeCloture(c, { weekday: "short", day: "numeric", month: "short", year: "numeric" });

export function texteVerification(v: Verification): string {
  if (!v.ok) return `Problème détecté. ${v.probleme}`;
  return (
    `Tout est intact. ${texteCompte(v.tickets, "ticket")} et ${texteCompte(v.clotures, "clôture")} vérifiés : rien ` +
    `n'a été modifié ni supprimé.`
  );
}

/** The closures' menu: the integrity check (its answer goes to `onVerifie`) and the archive. */
export function MenuClotures({ e, onVerifie }: { e: string; onVerifie: (v: Verification) => void }) {
  const { entreprise } = useContexte();
  async function verifier() {
    await agirAvecToast(async () => onVerifie(await verifierCaisse(e)));
  }
  async function archiver() {
    await agirAvecToast(async () => {
      const lus = await ticketsArchive(e);
      const chemin = await exporterCsv(`Archive caisse ${entreprise?.nom ?? ""} ${jourIso()}.csv`, lignesArchive(lus));
      if (chemin) toast(`${nombreFr(lus.length)} tickets archivés`);
    });
  }
  return (
    <MenuActions
      items={[
        {
          nom: "Vérifier les tickets",
          aide: "Recalcule les empreintes : prouve que rien n'a été modifié",
          icone: "check",
          action: () => void verifier(),
        },
        {
          nom: "Exporter l'archive (CSV)",
          aide: "Tous les tickets ligne par ligne, à garder 6 ans",
          icone: "telecharger",
          action: () => void archiver(),
        },
      ]}
    />
  );
}

export function Clotures({
  caisse,
  onOuvrir,
  verification,
  onFermerVerification,
}: {
  caisse: Caisse;
  onOuvrir: (c: Cloture) => void;
  verification: Verification | null;
  onFermerVerification: () => void;
}) {
  const { entreprise } = useContexte();
  const { clotures, derniereZ, enCours, chargeZ, chargeT, compteur } = caisse;
  const colonnes: Colonne<Cloture>[] = [
    { titre: "N°", rendu: (c) => numeroZ(c.numero), tri: (c) => c.numero, export: (c) => numeroZ(c.numero), largeur: 90 },
    {
      titre: "Type",
      rendu: (c) => <Badge ton={c.type === "jour" ? undefined : "accent"}>{LIBELLES[c.type]}</Badge>,
      export: (c) => LIBELLES[c.type],
      largeur: 90,
    },
    { titre: "Période", rendu: periode, tri: (c) => c.periode, export: (c) => c.periode },
    {
      titre: "Tickets",
      rendu: (c) => `${c.nb_tickets}${c.nb_annulations ? ` (${c.nb_annulations} annul.)` : ""}`,
      tri: (c) => c.nb_tickets,
      export: (c) => c.nb_tickets,
      nombre: true,
    },
    {
      titre: "Espèces",
      rendu: (c) => formaterEuros(c.par_mode?.especes ?? 0),
      tri: (c) => c.par_mode?.especes ?? 0,
      export: (c) => c.par_mode?.especes ?? 0,
      nombre: true,
    },
    {
      titre: "Écart",
      largeur: 120,
      tri: (c) => Math.abs(c.ecart ?? 0),
      export: (c) => (c.type === "jour" && c.ecart !== null ? c.ecart : ""),
      rendu: (c) =>
        c.type !== "jour" || c.ecart === null ? (
          "—"
        ) : c.ecart === 0 ? (
          <Badge ton="vert">Juste</Badge>
        ) : (
          <Badge ton="rouge">{`${c.ecart > 0 ? "+" : ""}${formaterEuros(c.ecart)}`}</Badge>
        ),
    },
    {
      titre: "Total TTC",
      rendu: (c) => formaterEuros(c.total_ttc),
      tri: (c) => c.total_ttc,
      export: (c) => c.total_ttc,
      nombre: true,
      largeur: 120,
    },
  ];
  return (
    <div className={styles.vue}>
      {!(chargeZ && chargeT) ? (
        <Squelette type="chiffres" lignes={4} />
      ) : (
        (clotures.length > 0 || enCours.nb_tickets + enCours.nb_annulations > 0) && (
          <LigneStats
            items={[
              {
                label: "Depuis la dernière clôture",
                valeur: formaterEuros(Number(enCours.total_ttc)),
                detail: tickets(enCours.nb_tickets),
              },
              {
                label: "Espèces encaissées",
                valeur: formaterEuros(Number(enCours.especes)),
                detail: derniereZ?.fond_suivant != null ? `+ ${formaterEuros(derniereZ.fond_suivant)} de fond` : undefined,
              },
              derniereZ
                ? { label: "Dernière clôture", valeur: dateCourte(derniereZ.fin), detail: `à ${heureCourte(derniereZ.fin)}` }
                : { label: "Dernière clôture", valeur: "—", detail: "aucune" },
              {
                label: "Total perpétuel",
                valeur: formaterEuros(compteur?.total_perpetuel ?? 0),
                aide: "Tout ce que la caisse a encaissé depuis le premier ticket (annulations déduites)",
              },
            ]}
          />
        )
      )}
      {verification && (
        <div className={`${styles.bande} ${verification.ok ? styles.bandeOk : styles.bandeKo}`} role="status">
          <p>{texteVerification(verification)}</p>
          <Bouton variante="discret" taille="petit" onClick={onFermerVerification}>
            Fermer
          </Bouton>
        </div>
      )}
      <Tableau
        lignes={clotures}
        colonnes={colonnes}
        cle={(c) => c.id}
        charge={chargeZ}
        onLigne={onOuvrir}
        filtres={[
          { id: "jours", nom: "Jours", test: (c) => c.type === "jour" },
          { id: "mois", nom: "Mois", test: (c) => c.type === "mois" },
          { id: "annees", nom: "Années", test: (c) => c.type === "annee" },
          { id: "ecart", nom: "Avec écart", test: (c) => c.type === "jour" && (c.ecart ?? 0) !== 0 },
        ]}
        unite={["clôture", "clôtures"]}
        exporter={`Clôtures de caisse ${entreprise?.nom ?? ""}`}
        vide={
          <>
            <strong>Aucune clôture pour l'instant</strong>
            <p>Le soir, clôture la caisse : on compte les espèces, on note l'écart, et la journée est figée.</p>
          </>
        }
      />
    </div>
  );
}
