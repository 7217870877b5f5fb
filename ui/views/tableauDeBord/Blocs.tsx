// One dashboard block by its type, each in its own file. Each reads its own data through the data
// layer; a read that fails (a table not there yet, a missing right) leaves its empty state.
import type { ReactNode } from "react";
import { Activite } from "./Activite";
import { AFaire } from "./AFaire";
import { Applis } from "./Applis";
import { Aujourdhui } from "./Aujourdhui";
import { Chat } from "./Chat";
import { ChiffreCle } from "./ChiffreCle";
import { type ProprietesBloc } from "./communs";
import { Courbe } from "./Courbe";
import type { Bloc as BlocDisposition } from "./disposition";
import { Mails } from "./Mails";
import { MesTaches } from "./MesTaches";
import { Note } from "./Note";
import { PostsAVenir } from "./PostsAVenir";
import { Raccourcis } from "./Raccourcis";
import { Relancer } from "./Relancer";
import { Semaine } from "./Semaine";
import { Stock } from "./Stock";
import { Ventes } from "./Ventes";

const PAR_TYPE: Record<BlocDisposition["type"], (p: ProprietesBloc) => ReactNode> = {
  aujourdhui: Aujourdhui,
  applis: Applis,
  raccourcis: Raccourcis,
  chiffre: ChiffreCle,
  afaire: AFaire,
  note: Note,
  courbe: Courbe,
  ventes: Ventes,
  stock: Stock,
  relancer: Relancer,
  semaine: Semaine,
  taches: MesTaches,
  mails: Mails,
  activite: Activite,
  chat: Chat,
  posts: PostsAVenir,
};

export function Bloc(p: ProprietesBloc) {
  const Composant = PAR_TYPE[p.bloc.type];
  return <Composant {...p} />;
}
